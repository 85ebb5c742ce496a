-- Demo data of the teacher's register: Laura Gómez (20111222) teaches at every level of school
-- 0150 and at level M of school 0087. Her posts come from both assignment tables:
--   cargosnd  I  Sala 5 'A' (learning area 101)          P  1º A (901), 5º B (902)
--             M  3º A (901, also a post in cargos: one line)   T  1º A (960)
--   cargos    M  3º A (901, the same post), 2º B (902), 3º A physical education (950)
--             M  0087 1º A (901)    an ended post and a non-teaching key, not listed
-- Course keys: ' 5A M0002I  ', ' 1A M0001P  ', ' 5B T0001P  ', ' 3A M0101M  ', ' 2B T0101M  ',
-- ' 1A N0301T  ' (school 0150) and ' 1A M0201M  ' (school 0087).

UPDATE parametros SET ini = 1, ter = 1 WHERE codigo = '0150';

INSERT INTO parametros (codigo, colegio, c_lectivo, apruebacon, con_aprendizajes, alumnos_varias_veces,
                        ini, pri, med, ter, ciudad, direccion, email, mes_i_coop, mes_f_coop)
VALUES ('0087', 'COLEGIO JUAN BAUTISTA ALBERDI', 2026, 6, 0, 0, 0, 0, 1, 0, '5500',
        'Calle de los Olivos 455', 'secretaria@alberdi.example', 3, 12);

INSERT INTO niveles (colegio, codigo, nombre, nomabrevia, nomcolegio, director, inicio, final,
                     fin_1, fin_2, fin_3, fin_4, cierre_fin_1, cierre_fin_2, cierre_fin_3, cierre_fin_4,
                     orden, si_conduct, p_reinc, s_reinc, t_reinc, t_sancion, mensaje, bloqueado, legajo)
VALUES
('0150', 'I', 'NIVEL INICIAL', 'Normal del Valle (Jardín)', 'ESCUELA NORMAL SUPERIOR DEL VALLE',
 'Silvia Noemí Ortiz', '2026-03-02', '2026-12-18', '2026-07-03', '2026-12-04', NULL, NULL,
 '2026-07-10', NULL, NULL, NULL, 'F', 0, 10, 20, 25, 0,
 'Recuerde completar los informes de la sala antes del receso de invierno.', 'N', 40),
('0150', 'T', 'NIVEL TERCIARIO', 'Normal del Valle (Profesorado)', 'ESCUELA NORMAL SUPERIOR DEL VALLE',
 'Ana María Luján', '2026-03-16', '2026-12-11', '2026-07-03', '2026-11-27', NULL, NULL,
 '2026-07-17', '2026-12-04', NULL, NULL, 'A', 0, 10, 20, 25, 0, '', 'N', 60),
('0087', 'M', 'NIVEL MEDIO', 'Colegio Alberdi', 'COLEGIO JUAN BAUTISTA ALBERDI',
 'Héctor Daniel Funes', '2026-03-02', '2026-12-18', '2026-05-22', '2026-08-28', '2026-11-27', NULL,
 '2026-05-29', '2026-09-04', NULL, NULL, 'M', 1, 10, 20, 28, 25,
 'Las calificaciones del primer trimestre se cierran el 29 de mayo.', 'N', 210);

INSERT INTO materias (colegio, decual, codigo, nombre, adicional)
VALUES
('0150', 'I', '101', 'AMBIENTE NATURAL Y SOCIAL',
 'Exploración del ambiente natural y social:\r\nreconocer los seres vivos del entorno'),
('0150', 'L', '950', 'EDUCACIÓN FÍSICA', NULL),
('0150', 'L', '960', 'DIDÁCTICA GENERAL', NULL),
('0087', 'L', '901', 'MATEMÁTICA', NULL);

INSERT INTO cargosnd (codigo, colegio, curso, materia)
VALUES
('20111222', '0150', ' 5A M0002I  ', '101'),
('20111222', '0150', ' 1A M0001P  ', '901'),
('20111222', '0150', ' 5B T0001P  ', '902'),
('20111222', '0150', ' 3A M0101M  ', '901'),
('20111222', '0150', ' 1A N0301T  ', '960');

INSERT INTO cargos (codigo, colegio, clave, horas, fechabaja)
VALUES
('20111222', '0150', 'L901001 3A M0101M  ', 5, NULL),
('20111222', '0150', 'L902001 2B T0101M  ', 4, '0000-00-00'),
('20111222', '0150', 'L950001 3A M0101M  ', 3, NULL),
('20111222', '0087', 'L901001 1A M0201M  ', 5, NULL),
('20111222', '0150', 'L902001 4B T0101M  ', 4, '2025-11-30'),
('20111222', '0150', 'X901001 1A M0101M  ', 2, NULL);

-- This year's planning of mathematics in 1º A (the file itself is not part of the demo).
INSERT INTO planificaciones (colegio, codigo, c_lectivo, curso, materia, nom_archivo, nom_programa,
                             usuario_q)
VALUES ('0150', '20111222', YEAR(CURDATE()), ' 1A M0001P  ', 'L901', 'planificacion_matematica_1A.pdf',
        'programa_matematica_1A.pdf', '20111222');

-- The students of the exam boards attend 3º A.
UPDATE alumnos SET clave = ' 3A M0101M  ', cursado = '0  ', borra = 0
WHERE colegio = '0150' AND codigo IN ('50111001', '50111002', '50111003');

INSERT INTO alumnos (colegio, codigo, nombre, sexo, clave, cursado, borra)
VALUES
('0150', '51100001', 'FERNÁNDEZ, LUCÍA', 'F', ' 5A M0002I  ', '0  ', 0),
('0150', '51100002', 'ÁLVAREZ, BENJAMÍN', 'M', ' 5A M0002I  ', '0  ', 0),
('0150', '51100003', 'MOLINA, SOFÍA', 'F', ' 5A M0002I  ', '0  ', 0),
('0150', '51200001', 'CASTRO, VALENTINA', 'F', ' 1A M0001P  ', '0  ', 0),
('0150', '51200002', 'DOMÍNGUEZ, JOAQUÍN', 'M', ' 1A M0001P  ', '0  ', 0),
('0150', '51200003', 'NÚÑEZ, MARTINA', 'F', ' 1A M0001P  ', '0  ', 0),
('0150', '51200004', 'ROJAS, FACUNDO', 'M', ' 1A M0001P  ', '0  ', 0),
('0150', '51200005', 'ESPINOSA, CLARA', 'F', ' 5B T0001P  ', '0  ', 0),
('0150', '51200006', 'GIMÉNEZ, TOMÁS', 'M', ' 5B T0001P  ', '0  ', 0),
('0150', '51200007', 'PEREYRA, JULIETA', 'F', ' 5B T0001P  ', '0 1', 0),
('0150', '51300001', 'HERRERA, AGUSTÍN', 'M', ' 3A M0101M  ', '0  ', 0),
('0150', '51300002', 'IBARRA, CAMILA', 'F', ' 2B T0101M  ', '0  ', 0),
('0150', '51300003', 'LEDESMA, NICOLÁS', 'M', ' 2B T0101M  ', '0  ', 0),
('0150', '51300004', 'MEDINA, PAULA', 'F', ' 2B T0101M  ', '0  ', 0),
('0150', '51400001', 'OLMEDO, RAMIRO', 'M', ' 1A N0301T  ', '0  ', 0),
('0150', '51400002', 'PONCE, GABRIELA', 'F', ' 1A N0301T  ', '0  ', 0),
('0150', '51400003', 'QUIROGA, ESTEBAN', 'M', ' 1A N0301T  ', '0  ', 0),
('0087', '51500001', 'SALINAS, MATEO', 'M', ' 1A M0201M  ', '0  ', 0),
('0087', '51500002', 'TORRES, MILAGROS', 'F', ' 1A M0201M  ', '0  ', 0),
('0087', '51500003', 'VERA, IGNACIO', 'M', ' 1A M0201M  ', '0  ', 0);
