-- The update server's database (zorvex_archivos), apart from the schools' database:
-- one row per program that can update itself. The row of this program has id 3; firma is
-- the Ed25519 signature of the row's manifest, the text
--   "pradelix-update-manifest 1\nprogram=pradelix\nversion=<version>\nsize=<tamano>\n
--    sha256=<SHA-256 of archivo, 64 lower-case hex digits>\n"
-- checked before the new program is written, and its SHA-256 again before it is put in place.

CREATE TABLE IF NOT EXISTS actualizaciones_zorvex (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    archivo LONGBLOB NULL,
    tamano INT NULL,
    version CHAR(8) NULL,
    firma BLOB NULL
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;
