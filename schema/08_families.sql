-- Notifications of teachers to the families and students of their schools, and the schools
-- where each teacher works.

CREATE TABLE IF NOT EXISTS personal_colegio (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    codigo CHAR(8) NULL,
    colegio CHAR(4) NULL,
    ini CHAR(1) NULL,
    pri CHAR(1) NULL,
    med CHAR(1) NULL,
    ter CHAR(1) NULL,
    KEY personal_colegio_codigo (codigo, colegio)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS notificaciones (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    fecha_hora VARCHAR(21) NULL,
    escrito_por VARCHAR(20) NULL,
    para_quien INT NULL,
    texto_quien TEXT NULL,
    titulo VARCHAR(50) NULL,
    texto TEXT NULL,
    n_adjunto VARCHAR(80) NULL,
    adjunto LONGBLOB NULL,
    nivel_clave INT NULL,
    usuario CHAR(8) NULL,
    nombre_usuario VARCHAR(30) NULL,
    KEY notificaciones_usuario (usuario),
    KEY notificaciones_colegio (colegio)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;
