-- Demo data: school notices to the teachers of school 0150 and its exam boards of the coming
-- weeks, with a few students registered. Board dates follow the day the demo is loaded.

INSERT INTO personal_aviso (codigo, colegio, nivel, ini, pri, med, ter, observa, leyo_profe, leyo_cole)
VALUES
('20111222', '0150', 'P', 0, 1, 1, 0,
 'Secretaría (el día: 02-03-2026): Se recuerda a los docentes que la reunión de personal del\r\nprimer trimestre será el viernes a las 18 hs. en el salón de actos.',
 0, 1),
('20111222', '0150', 'M', 0, 0, 1, 0,
 'Secretaría (el día: 05-03-2026): Por favor, completar las planillas de asistencia de marzo\r\nantes del día 10.',
 0, 1),
('20111222', '0150', 'P', 0, 1, 0, 0, '', 1, 0),
('23456789', '0150', 'M', 0, 0, 1, 0,
 'Dirección: Se solicita entregar la planificación anual de Historia.', 0, 1);

INSERT INTO materias (colegio, decual, codigo, nombre)
VALUES ('0150', 'L', '901', 'MATEMÁTICA'), ('0150', 'L', '902', 'LENGUA Y LITERATURA');

INSERT INTO alumnos (colegio, codigo, nombre, sexo)
VALUES ('0150', '50111001', 'ARIAS, MARTÍN EZEQUIEL', 'M'),
       ('0150', '50111002', 'BUSTOS, CAMILA ROCÍO', 'F'),
       ('0150', '50111003', 'CORREA, TOMÁS IGNACIO', 'M');

-- Boards: 3º A (morning shift) of modality 0101, secondary level. Laura Gómez presides the
-- mathematics board in 20 days and is the substitute of the language board in 30 days.
INSERT INTO horario_examen (colegio, c_lectivo, turnoex, fecha, hora, curso, materia, condicion,
                            doc_1, doc_2, doc_3, suplente, informado)
VALUES
('0150', YEAR(CURDATE() + INTERVAL 20 DAY),
 CAST(DATE_FORMAT(CURDATE() + INTERVAL 20 DAY, '%m%Y') AS UNSIGNED), CURDATE() + INTERVAL 20 DAY,
 '08:00', ' 3A M0101M  ', 'L901', 'REGULA', '20111222', '23456789', '', '', '1'),
('0150', YEAR(CURDATE() + INTERVAL 30 DAY),
 CAST(DATE_FORMAT(CURDATE() + INTERVAL 30 DAY, '%m%Y') AS UNSIGNED), CURDATE() + INTERVAL 30 DAY,
 '10:30', ' 3A M0101M  ', 'L902', 'PREVIA', '23456789', '', '', '20111222', '1');

INSERT INTO examenes (colegio, codigo, turnoex, curso, materia, condicion, nropermiso, nroacta, denacta)
VALUES
('0150', '50111001', CAST(DATE_FORMAT(CURDATE() + INTERVAL 20 DAY, '%m%Y') AS UNSIGNED),
 '2010 30101M    A M', 'L901', 'REGULA', 101, 0, 0),
('0150', '50111002', CAST(DATE_FORMAT(CURDATE() + INTERVAL 20 DAY, '%m%Y') AS UNSIGNED),
 '2010 30101M    A M', 'L901', 'REGULA', 102, 0, 0),
('0150', '50111003', CAST(DATE_FORMAT(CURDATE() + INTERVAL 30 DAY, '%m%Y') AS UNSIGNED),
 '2010 30101M    A M', 'L902', 'PREVIA', 103, 0, 0);
