-- Attendance and conduct of the students: absences, sanctions and the teachers'
-- observations. (The absence forms, t_faltas, are a catalogue table.)

CREATE TABLE IF NOT EXISTS ausentes (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(8) NULL,
    fecha DATE NULL,
    codi_falta CHAR(3) NULL,
    cantidad DECIMAL(5,2) NULL,
    motivo VARCHAR(40) NULL,
    justifica TINYINT(1) NULL DEFAULT 0,
    tipofalta SMALLINT NULL,
    usuario_q CHAR(8) NULL,
    KEY ausentes_colegio (colegio, codigo, fecha)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS sancion (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(8) NULL,
    fecha DATE NULL,
    motivo VARCHAR(255) NULL,
    cantidad SMALLINT NULL,
    parte SMALLINT NULL,
    firme TINYINT(1) NULL DEFAULT 0,
    proceso TINYINT(1) NULL DEFAULT 0,
    observa VARCHAR(255) NULL,
    usuario_q CHAR(8) NULL,
    KEY sancion_colegio (colegio, codigo, fecha)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS observaciones (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(8) NULL,
    fecha DATE NULL,
    suceso VARCHAR(500) NULL,
    intervencion VARCHAR(500) NULL,
    registro VARCHAR(500) NULL,
    docente VARCHAR(50) NULL,
    usuario_q CHAR(8) NULL,
    KEY observaciones_colegio (colegio, codigo, fecha)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;
