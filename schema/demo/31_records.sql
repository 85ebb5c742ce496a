-- The selection lists of the student record form, and a demo student's family, health and
-- insurance data, vaccines and a scanned document.
INSERT INTO tipodocu (codigo, nombre)
VALUES ('DNI', 'D.N.I.'), ('LC', 'L.C.'), ('LE', 'L.E.'), ('PAS', 'PASAPORTE');

INSERT INTO locali (codigo, ciudad, provincia, departa, pais)
VALUES ('5500', 'MENDOZA', 'MENDOZA', 'CAPITAL', 'ARGENTINA'),
       ('5501', 'GODOY CRUZ', 'MENDOZA', 'GODOY CRUZ', 'ARGENTINA'),
       ('5519', 'GUAYMALLÉN', 'MENDOZA', 'GUAYMALLÉN', 'ARGENTINA'),
       ('5000', 'CÓRDOBA', 'CÓRDOBA', 'CAPITAL', 'ARGENTINA');

INSERT INTO sangre (codigo, descri)
VALUES ('0+', '0 RH+'), ('0-', '0 RH-'), ('A+', 'A RH+'), ('B+', 'B RH+'), ('AB+', 'AB RH+');

INSERT INTO ocupa (colegio, codigo, descri)
VALUES ('0150', '001', 'DOCENTE'), ('0150', '002', 'COMERCIANTE'), ('0150', '003', 'EMPLEADO/A'),
       ('0087', '001', 'PROFESIONAL'), ('0087', '002', 'EMPLEADO/A');

INSERT INTO cobrador (colegio, codigo, nombre)
VALUES ('0150', 1, 'TESORERÍA'), ('0150', 2, 'COOPERADORA'), ('0087', 1, 'ADMINISTRACIÓN');

INSERT INTO vacuna (identi, descri)
VALUES ('BCG', 'BCG'), ('HEPB', 'HEPATITIS B'), ('SABI', 'SABIN'), ('TRIP', 'TRIPLE VIRAL');

UPDATE alumnos SET tdoc_pad = 'DNI', doc_pad = '25100201', nom_pad = 'ACUÑA, RAMÓN',
       dir_pad = 'CALLE LOS OLMOS 120', ciu_pad = '5500', prof_pad = '002', ret_pad = 1,
       tdoc_mad = 'DNI', doc_mad = '27100201', nom_mad = 'SOSA, MARÍA', ciu_mad = '5500',
       prof_mad = '001', ret_mad = 1, te = '4251234', direccion = 'CALLE LOS OLMOS 120',
       cuil = '27-56100201-3', sangre = '0+', o_social = 'OSEP', seguro = 1,
       fec_seg = '2026-03-02', partida = 'REGISTRO CIVIL CAPITAL', email = 'flia.acuna@correo.example'
 WHERE colegio = '0150' AND codigo = '56100201';

INSERT INTO vacalu (colegio, codigo, identi)
VALUES ('0150', '56100201', 'BCG'), ('0150', '56100201', 'TRIP');

INSERT INTO documentacion (colegio, codigo, documentacion, nombrearchivo, archivo, usuario_q)
VALUES ('0150', '56100201', 'PARTIDA DE NACIMIENTO', 'partida.pdf', NULL, '20111222');
