-- Demo data of the enrolment. Laura Gómez (20111222) is a preceptor of school 0150; her
-- enrolment list shows the school's students of every level. The list opens for 90 days from the
-- start of the school's first level (the kindergarten); so that the demo shows it whenever it is
-- loaded during 2026, that start follows the day the demo is loaded (see the end of this file).
--   57300001  MORALES, TOMÁS      2º A primary last year, not enrolled yet: enrol him in 3º A
--   57300002  QUIROGA, SOFÍA      pre-registered for 1º A, without a course of her own
--   57300003  BENÍTEZ, IGNACIO    left the school during 2025 (asked about a transfer entry)

INSERT INTO prece (codigo, nombre) VALUES ('20111222', 'GÓMEZ, LAURA');

INSERT INTO turnos (codigo, nombre)
VALUES ('M', 'MAÑANA'), ('T', 'TARDE'), ('N', 'NOCHE');

INSERT INTO condi (codigo, nombre, orden)
VALUES ('REG.', 'REGULAR', 1), ('LIB.', 'LIBRE', 2), ('P.LIB.', 'PREVIA LIBRE', 3),
       ('EQUIV.', 'EQUIVALENCIA', 0), ('EXIM.', 'EXIMIDO', 5);

INSERT INTO alumnos (colegio, codigo, tido, nombre, sexo, fechanaci, clave, cursado, borra, preinscri,
                     preinscur, num_mat, fecing, cod_ciu, cod_ciu_na)
VALUES
('0150', '57300001', 'DNI', 'MORALES, TOMÁS', 'M', '2017-02-10', ' 2A M0201P', '10 ', 1, 0, '',
 '1187', '2025-03-03', '5500', '5500'),
('0150', '57300002', 'DNI', 'QUIROGA, SOFÍA', 'F', '2020-06-21', '', '2  ', 0, 1, ' 1A M0201P',
 '', NULL, '5500', '5500'),
('0150', '57300003', 'DNI', 'BENÍTEZ, IGNACIO', 'M', '2017-11-02', ' 2A M0201P', '10 ', 1, 0, '',
 '1190', '2025-03-03', '5500', '5500');

INSERT INTO hmatricu (colegio, codigo, clave, num_mat)
VALUES ('0150', '57300001', ' 1A M0201P', '1187'), ('0150', '57300001', ' 2A M0201P', '1187'),
       ('0150', '57300003', ' 2A M0201P', '1190');

INSERT INTO h_alumnos (colegio, codigo, clectivo, clave, cursado, borra)
VALUES ('0150', '57300001', 2025, ' 2A M0201P', '00 ', 0),
       ('0150', '57300003', 2025, ' 2A M0201P', '007', 0);

-- The kindergarten's school year starts 30 days before the day the demo is loaded (never before
-- 02-03-2026), which keeps the enrolment list open; the other levels keep 02-03-2026.
UPDATE niveles SET inicio = GREATEST(DATE '2026-03-02', CURDATE() - INTERVAL 30 DAY)
WHERE colegio = '0150' AND codigo = 'I' AND YEAR(CURDATE()) = 2026;
