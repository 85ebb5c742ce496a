-- Demo data of the grade grid: the courses of Laura Gómez (20111222) with their plans and
-- grading forms, and grade records of this school year for every level and form, so that each
-- column set of the grid shows from the work selector:
--   I  Sala 5 'A' learning area 101 (by subject and by student)
--   P  1º A form T (three terms), 5º B form O (stage valuations and texts)
--   M  3º A form T (three terms; IEF shows form O), with an area (905: 907, 908), a module
--      parent (906: 911, 912) and a letter row (950) for Herrera by student
--      2º B form E (two stages), 4º A form B (bimesters), 5º A form R (cycled subjects),
--      6º A form D, 4º C adults (form A), 1º D annual modules (form U); 0087 1º A form C
--   T  1º A 'Didáctica General'

INSERT INTO cursos (colegio, codigo, plan, forma_calificacion, actual)
VALUES
('0150', ' 5A M0002I  ', 'I001 50002I    ', '', 1),
('0150', ' 1A M0001P  ', 'P001 10001P    ', 'T', 1),
('0150', ' 5B T0001P  ', 'P001 50001P    ', 'O', 1),
('0150', ' 3A M0101M  ', 'M001 30101M    ', 'T', 1),
('0150', ' 2B T0101M  ', 'M001 20101M    ', 'E', 1),
('0150', ' 4A M0101M  ', 'M001 40101M    ', 'B', 1),
('0150', ' 5A M0101M  ', 'M001 50101M    ', 'R', 1),
('0150', ' 6A M0101M  ', 'M001 60101M    ', 'D', 1),
('0150', ' 4C N0102M  ', 'M002 40102M    ', 'A', 1),
('0150', ' 1D N0103M  ', 'M003 10103M    ', 'U', 1),
('0087', ' 1A M0201M  ', 'M201 10201M    ', 'C', 1),
('0150', ' 1A N0301T  ', 'T001 10301T    ', '', 1);

INSERT INTO modali (colegio, codigo, nombre, final, noredondeo)
VALUES
('0150', '0002', 'SALA DE 5', 0, 0),
('0150', '0001', 'PRIMARIA COMÚN', 0, 0),
('0150', '0101', 'BACHILLER', 0, 0),
('0150', '0102', 'ADULTOS', 0, 0),
('0150', '0103', 'MODULAR', 0, 0),
('0150', '0301', 'PROFESORADO', 0, 0),
('0087', '0201', 'BACHILLER', 0, 0);

INSERT INTO materias (colegio, decual, codigo, nombre, adicional, digito, area)
VALUES
('0150', 'L', '905', 'CIENCIAS NATURALES', NULL, NULL, NULL),
('0150', 'L', '906', 'TALLER DE PRODUCCIÓN', NULL, NULL, NULL),
('0150', 'L', '907', 'BIOLOGÍA', NULL, NULL, NULL),
('0150', 'L', '908', 'FÍSICA', NULL, NULL, NULL),
('0150', 'L', '911', 'MÓDULO I: HUERTA', NULL, NULL, NULL),
('0150', 'L', '912', 'MÓDULO II: CARPINTERÍA', NULL, NULL, NULL);
UPDATE materias SET area = 4 WHERE colegio = '0150' AND decual = 'I' AND codigo = '101';

-- Her posts in the courses of the other secondary forms.
INSERT INTO cargosnd (codigo, colegio, curso, materia)
VALUES
('20111222', '0150', ' 4A M0101M  ', '901'),
('20111222', '0150', ' 5A M0101M  ', '901'),
('20111222', '0150', ' 6A M0101M  ', '901'),
('20111222', '0150', ' 4C N0102M  ', '901'),
('20111222', '0150', ' 1D N0103M  ', '901');

INSERT INTO alumnos (colegio, codigo, nombre, sexo, clave, cursado, borra)
VALUES
('0150', '51300005', 'ACUÑA, MARISOL', 'F', ' 4A M0101M  ', '0  ', 0),
('0150', '51300006', 'BRIZUELA, DANTE', 'M', ' 4A M0101M  ', '0  ', 0),
('0150', '51300007', 'CÁCERES, ABRIL', 'F', ' 5A M0101M  ', '0  ', 0),
('0150', '51300008', 'DÍAZ, RENZO', 'M', ' 5A M0101M  ', '0  ', 0),
('0150', '51300009', 'ESCOBAR, LARA', 'F', ' 6A M0101M  ', '0  ', 0),
('0150', '51300010', 'FARÍAS, BRUNO', 'M', ' 6A M0101M  ', '0  ', 0),
('0150', '51300011', 'GODOY, ROSA ELENA', 'F', ' 4C N0102M  ', '0  ', 0),
('0150', '51300012', 'HEREDIA, JORGE LUIS', 'M', ' 4C N0102M  ', '0  ', 0),
('0150', '51300013', 'ISLA, NAHUEL', 'M', ' 1D N0103M  ', '0  ', 0),
('0150', '51300014', 'JUÁREZ, MORENA', 'F', ' 1D N0103M  ', '0  ', 0);

INSERT INTO inicial (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, a_1, a_2)
VALUES
('0150', '51100001', 'I001 50002I    A M', 'I101', 2026, 1, NULL, 'Reconoce los seres vivos del patio y los nombra.', 'Registra el crecimiento de la huerta con dibujos.'),
('0150', '51100002', 'I001 50002I    A M', 'I101', 2026, 1, NULL, 'Participa de las salidas y pregunta por los animales.', ''),
('0150', '51100003', 'I001 50002I    A M', 'I101', 2026, 1, NULL, 'Observa con atención y comparte lo que descubre.', 'Avanza en la clasificación de hojas y semillas.');

INSERT INTO primario (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, e_1, e_2, e_3, definitiva, recupera, rasgos_1, rasgos_2, rasgos_3, rasgos_4, rasgos_5, rasgos_1pe, rasgos_2pe, rasgos_3pe, rasgos_4pe, rasgos_5pe, sintesis)
VALUES
('0150', '51200001', 'P001 10001P    A M', 'L901', 2026, 1, NULL, 'MB', 'B ', 'S ', 'MB', '', '', '', '', '', '', '', '', '', '', '', ''),
('0150', '51200002', 'P001 10001P    A M', 'L901', 2026, 1, NULL, 'S ', 'MB', '--', 'S ', '', '', '', '', '', '', '', '', '', '', '', ''),
('0150', '51200003', 'P001 10001P    A M', 'L901', 2026, 1, NULL, 'NS', 'B ', '--', '', '', '', '', '', '', '', '', '', '', '', '', ''),
('0150', '51200004', 'P001 10001P    A M', 'L901', 2026, 1, NULL, 'B ', 'AC', '--', '', '', '', '', '', '', '', '', '', '', '', '', ''),
('0150', '51200005', 'P001 50001P    B T', 'L902', 2026, 1, NULL, 'MB', 'S ', '--', 'MB', '', 'Lectura de cuentos tradicionales', 'Comprensión lectora y escritura de resúmenes', 'Identifica personajes y lugares', 'Ordena los hechos del relato', 'Uso de signos de puntuación', 'Textos expositivos', 'Búsqueda de información', 'Resume con sus palabras', 'Arma cuadros sinópticos', '', 'Completó la etapa con buen ritmo de trabajo.'),
('0150', '51200006', 'P001 50001P    B T', 'L902', 2026, 1, NULL, 'B ', 'NS', '--', 'B ', '', 'Lectura de cuentos tradicionales', 'Comprensión lectora y escritura de resúmenes', 'Identifica personajes y lugares', 'Ordena los hechos del relato', 'Uso de signos de puntuación', 'Textos expositivos', 'Búsqueda de información', 'Resume con sus palabras', 'Arma cuadros sinópticos', '', 'Completó la etapa con buen ritmo de trabajo.'),
('0150', '51200007', 'P001 50001P    B T', 'L902', 2026, 1, NULL, 'S ', '--', '--', 'S ', '', 'Lectura de cuentos tradicionales', 'Comprensión lectora y escritura de resúmenes', 'Identifica personajes y lugares', 'Ordena los hechos del relato', 'Uso de signos de puntuación', 'Textos expositivos', 'Búsqueda de información', 'Resume con sus palabras', 'Arma cuadros sinópticos', '', 'Completó la etapa con buen ritmo de trabajo.');

INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu, e1_1, e1_2, e1_3, e1_4, e1_5, e1_6, e2_1, e2_2, e2_3, e2_4, e2_5, e2_6, e3_1, e3_2, e3_3, e3_4, e3_5, e3_6, conduc_1, conduc_2, conduc_3, rasgos_1, rasgos_2, rasgos_1pe) VALUES ('0150', '51300001', 'M001 30101M    A M', 'L901', 2026, 1, 'REG.', 'N', '    ', 7, 8, 6, 0, 0, 7, 8, 7, 9, 0, 0, 8, 6, 7, 7, 0, 0, 6, 'MB', 'B ', 'MB', 'Resuelve ecuaciones de primer grado.', 'Interpreta gráficos de funciones.', 'Practicar problemas con fracciones.');
INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu, e1_1, e1_2, e1_3, e1_4, e1_5, e1_6, e2_1, e2_2, e2_3, e2_4, e2_5, e2_6, e3_1, e3_2, e3_3, e3_4, e3_5, e3_6, conduc_1, conduc_2, conduc_3, rasgos_1, rasgos_2, rasgos_1pe) VALUES ('0150', '50111001', 'M001 30101M    A M', 'L901', 2026, 1, 'REG.', 'N', '    ', 4, 5, 3, 0, 0, 4, 5, 6, 4, 0, 0, 5, 5, 4, 6, 0, 0, 5, 'R ', 'B ', 'B ', 'Resuelve ecuaciones de primer grado.', 'Interpreta gráficos de funciones.', 'Practicar problemas con fracciones.');
INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu, e1_1, e1_2, e1_3, e1_4, e1_5, e1_6, e2_1, e2_2, e2_3, e2_4, e2_5, e2_6, e3_1, e3_2, e3_3, e3_4, e3_5, e3_6, conduc_1, conduc_2, conduc_3, rasgos_1, rasgos_2, rasgos_1pe) VALUES ('0150', '50111002', 'M001 30101M    A M', 'L901', 2026, 1, 'REG.', 'N', '    ', 9, 9, 10, 0, 0, 9, 8, 9, 9, 0, 0, 9, 9, 10, 9, 0, 0, 10, 'E ', 'MB', 'E ', 'Resuelve ecuaciones de primer grado.', 'Interpreta gráficos de funciones.', 'Practicar problemas con fracciones.');
INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu, e1_1, e1_2, e1_3, e1_4, e1_5, e1_6, e2_1, e2_2, e2_3, e2_4, e2_5, e2_6, e3_1, e3_2, e3_3, e3_4, e3_5, e3_6, conduc_1, conduc_2, conduc_3, rasgos_1, rasgos_2, rasgos_1pe) VALUES ('0150', '50111003', 'M001 30101M    A M', 'L901', 2026, 1, 'REG.', 'N', '    ', 6, 7, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'RL', '--', '--', 'Resuelve ecuaciones de primer grado.', 'Interpreta gráficos de funciones.', 'Practicar problemas con fracciones.');
INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu, l1_1, l1_2, l1_3, pl_1, l2_1, l2_2, pl_2, pf, definitiva) VALUES ('0150', '51300001', 'M001 30101M    A M', 'L950', 2026, 2, 'REG.', 'L', '    ', 'MB', 'B ', 'MB', 'MB', 'B ', 'MB', 'MB', 'MB', 8);
INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu, e1_1, e1_2, e1_3, e1_4, e1_5, e1_6, e2_1, e2_2, e2_3, e2_4, e2_5, e2_6, e3_1, e3_2, e3_3, e3_4, e3_5, e3_6) VALUES ('0150', '51300001', 'M001 30101M    A M', 'L905', 2026, 3, 'REG.', 'N', '    ', 7, 7, 0, 0, 0, 7, 8, 8, 0, 0, 0, 8, 7, 8, 0, 0, 0, 7);
INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu, e1_1, e1_2, e1_3, e1_4, e1_5, e1_6, e2_1, e2_2, e2_3, e2_4, e2_5, e2_6, e3_1, e3_2, e3_3, e3_4, e3_5, e3_6) VALUES ('0150', '51300001', 'M001 30101M    A M', 'L907', 2026, 4, 'REG.', 'N', 'A905', 8, 7, 0, 0, 0, 8, 7, 8, 0, 0, 0, 8, 8, 8, 0, 0, 0, 8);
INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu, e1_1, e1_2, e1_3, e1_4, e1_5, e1_6, e2_1, e2_2, e2_3, e2_4, e2_5, e2_6, e3_1, e3_2, e3_3, e3_4, e3_5, e3_6) VALUES ('0150', '51300001', 'M001 30101M    A M', 'L908', 2026, 5, 'REG.', 'N', 'A905', 6, 7, 0, 0, 0, 6, 7, 6, 0, 0, 0, 7, 7, 7, 0, 0, 0, 7);
INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu) VALUES ('0150', '51300001', 'M001 30101M    A M', 'L906', 2026, 6, 'REG.', 'N', '    ');
INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu, notamodu) VALUES ('0150', '51300001', 'M001 30101M    A M', 'L911', 2026, 7, 'REG.', 'N', 'M906', 8);
INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu, notamodu) VALUES ('0150', '51300001', 'M001 30101M    A M', 'L912', 2026, 8, 'REG.', 'N', 'M906', 7);
INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu, e1_1, e1_2, e1_3, e1_4, e1_5, e1_6, e2_1, e2_2, e2_3, e2_4, e2_5, e2_6, conduc_1, conduc_2, rasgos_1, rasgos_2, rasgos_1pe, rasgos_2pe) VALUES ('0150', '51300002', 'M001 20101M    B T', 'L902', 2026, 1, 'REG.', 'N', '    ', 7, 8, 7, 8, 7, 8, 8, 8, 9, 8, 7, 8, 'MB', 'B ', 'Lee y comenta textos narrativos.', 'Escribe textos argumentativos breves.', 'Ortografía de los verbos.', 'Cohesión en los párrafos.');
INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu, e1_1, e1_2, e1_3, e1_4, e1_5, e1_6, e2_1, e2_2, e2_3, e2_4, e2_5, e2_6, conduc_1, conduc_2, rasgos_1, rasgos_2, rasgos_1pe, rasgos_2pe) VALUES ('0150', '51300003', 'M001 20101M    B T', 'L902', 2026, 1, 'REG.', 'N', '    ', 5, 6, 4, 6, 5, 6, 6, 6, 5, 6, 6, 6, 'MB', 'B ', 'Lee y comenta textos narrativos.', 'Escribe textos argumentativos breves.', 'Ortografía de los verbos.', 'Cohesión en los párrafos.');
INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu, e1_1, e1_2, e1_3, e1_4, e1_5, e1_6, e2_1, e2_2, e2_3, e2_4, e2_5, e2_6, conduc_1, conduc_2, rasgos_1, rasgos_2, rasgos_1pe, rasgos_2pe) VALUES ('0150', '51300004', 'M001 20101M    B T', 'L902', 2026, 1, 'REG.', 'N', '    ', 9, 9, 8, 9, 10, 9, 9, 10, 9, 9, 9, 10, 'MB', 'B ', 'Lee y comenta textos narrativos.', 'Escribe textos argumentativos breves.', 'Ortografía de los verbos.', 'Cohesión en los párrafos.');
INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu, e1_1, e1_2, e1_3, e1_4, rasgos_1, rasgos_2, rasgos_3, rasgos_1pe) VALUES ('0150', '51300005', 'M001 40101M    A M', 'L901', 2026, 1, 'REG.', 'N', '    ', 65, 72, 80, 0, '7 - 6 - 6,5', '7 - 7,5', '8', '');
INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu, e1_1, e1_2, e1_3, e1_4, rasgos_1, rasgos_2, rasgos_3, rasgos_1pe) VALUES ('0150', '51300006', 'M001 40101M    A M', 'L901', 2026, 1, 'REG.', 'N', '    ', 45, 58, 61, 0, '7 - 6 - 6,5', '7 - 7,5', '8', '');
INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu, e1_1, e1_4, e1_5, e2_1, e2_4) VALUES ('0150', '51300007', 'M001 50101M    A M', 'L901', 2026, 1, 'REG.', 'N', '    ', 7, 4, 6, 8, 7);
INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu, e1_1, e1_2, e1_4, e2_1) VALUES ('0150', '51300008', 'M001 50101M    A M', 'L901', 2026, 1, 'REG.', 'N', '    ', 5, 6, 8, 9);
INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu, e1_1, e1_2, e1_3, e1_5, e2_1, e_1) VALUES ('0150', '51300009', 'M001 60101M    A M', 'L901', 2026, 1, 'REG.', 'N', '    ', 8, 7, 99, 8, 7, 0);
INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu, e1_1, e1_2, e_1, e2_1) VALUES ('0150', '51300010', 'M001 60101M    A M', 'L901', 2026, 1, 'REG.', 'N', '    ', 5, 6, 7, 6);
INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu, l1_1, l1_2, l1_3, l2_1, r1, pf, definitiva, fechaexa, rasgos_1) VALUES ('0150', '51300011', 'M002 40102M    C N', 'L901', 2026, 1, 'REG.', 'A', '    ', '8', '7', '9', '8', '', '8', 8, '2026-11-27', 'Asiste con regularidad.');
INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu, l1_1, l1_2, r1, l2_1, pf) VALUES ('0150', '51300012', 'M002 40102M    C N', 'L901', 2026, 1, 'REG.', 'A', '    ', '5', '4', '6', '6', '5');
INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu, l1_1, l1_2, l1_3, rasgos_1pe, rasgos_2pe, definitiva) VALUES ('0150', '51300013', 'M003 10103M    D N', 'L901', 2026, 1, 'REG.', 'U', '    ', 'T ', 'P ', 'I ', ' 8.00 7.00 6.00     ', '10-07-202604-09-202627-11-2026          ', 7);
INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu, l1_1, l1_2, rasgos_1pe, rasgos_2pe) VALUES ('0150', '51300014', 'M003 10103M    D N', 'L901', 2026, 1, 'REG.', 'U', '    ', 'P ', 'P ', ' 5.00 9.00          ', '          04-09-2026                    ');
INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu, e1_1, e1_2, e1_3, e1_4, e1_5, e1_6, e2_1, e2_2, e2_3, e2_4, e2_5, e2_6, conduc_1, conduc_2) VALUES ('0087', '51500001', 'M201 10201M    A M', 'L901', 2026, 1, 'REG.', 'N', '    ', 7, 6, 8, 0, 0, 7, 8, 7, 7, 0, 0, 8, 'B ', 'MB');
INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu, e1_1, e1_2, e1_3, e1_4, e1_5, e1_6, e2_1, e2_2, e2_3, e2_4, e2_5, e2_6, conduc_1, conduc_2) VALUES ('0087', '51500002', 'M201 10201M    A M', 'L901', 2026, 1, 'REG.', 'N', '    ', 4, 5, 0, 0, 0, 4, 5, 6, 5, 0, 0, 5, 'B ', 'MB');
INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu, e1_1, e1_2, e1_3, e1_4, e1_5, e1_6, e2_1, e2_2, e2_3, e2_4, e2_5, e2_6, conduc_1, conduc_2) VALUES ('0087', '51500003', 'M201 10201M    A M', 'L901', 2026, 1, 'REG.', 'N', '    ', 9, 8, 9, 0, 0, 9, 0, 0, 0, 0, 0, 0, 'B ', 'MB');

INSERT INTO terciari (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, p1, p2, p3, p4, p5, recu_1, ief, definitiva, asiste, fechaprob, etapa)
VALUES
('0150', '51400001', 'T001 10301T    A N', 'L960', 2026, 1, 'REG.', 8, 7, 99, NULL, NULL, NULL, 8, 8, 1, '2026-11-20', 1),
('0150', '51400002', 'T001 10301T    A N', 'L960', 2026, 1, 'REG.', 5, 98, 6, NULL, NULL, 7, NULL, NULL, 2, NULL, 1),
('0150', '51400003', 'T001 10301T    A N', 'L960', 2026, 1, 'LIB.', 97, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 3, NULL, 1);
