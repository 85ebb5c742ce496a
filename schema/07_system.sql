-- The service's own tables: the service row (version, maintenance switches, general
-- notice), the support files kept in the database, and one session record per login.

CREATE TABLE IF NOT EXISTS permiso (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    version_pradelix VARCHAR(12) NULL,
    habilitado_pradelix CHAR(1) NULL,
    bloq_dia_d_pradelix VARCHAR(10) NULL,
    bloq_hora_d_pradelix VARCHAR(8) NULL,
    bloq_dia_h_pradelix VARCHAR(10) NULL,
    bloq_hora_h_pradelix VARCHAR(8) NULL,
    mensaje_pradelix VARCHAR(500) NULL,
    bloqueado_pradelix CHAR(1) NULL
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS archivos (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    nombre VARCHAR(60) NULL,
    archivo LONGBLOB NULL,
    tamano INT NULL,
    fecha DATE NULL,
    hora CHAR(8) NULL,
    KEY archivos_nombre (nombre)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS semaforo_pradelix (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    codigo CHAR(8) NULL,
    uso_dia_d CHAR(10) NULL,
    uso_hora_d CHAR(8) NULL,
    uso_dia_h CHAR(10) NULL,
    uso_hora_h CHAR(8) NULL,
    usando CHAR(1) NULL,
    version VARCHAR(12) NULL,
    KEY semaforo_pradelix_codigo (codigo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;
