-- Demo data of the student records. Laura Gómez (20111222) keeps the records of two primary
-- courses of school 0150 and of a secondary course of school 0087 (30_register.sql adds the
-- school; its courses of every level are offered to its preceptors); her secondary course of
-- school 0150 is not offered.
--   0150  3º A  primary, plans for years 1 to 3, six students this year (one left in June,
--               one entered with a transfer, one born on 29 February), one not attending
--   0150  1º A  primary, no students yet
--   0087  2º B  secondary, two plans offered for the second year and alternative subjects

INSERT INTO c_prece (codigo, colegio, curso)
VALUES ('20111222', '0150', ' 3A M0201P'), ('20111222', '0150', ' 1A M0201P'),
       ('20111222', '0150', ' 3A M0101M'), ('20111222', '0087', ' 2B M0301M');

-- Primary courses and plans of school 0150.
INSERT INTO cursos (colegio, codigo, plan, forma_calificacion, actual, contratu)
VALUES ('0150', ' 1A M0201P', 'P201 10201P', 'T', 1, ' '),
       ('0150', ' 2A M0201P', 'P201 20201P', 'T', 1, ' '),
       ('0150', ' 3A M0201P', 'P201 30201P', 'T', 1, ' ');

INSERT INTO c_plan (colegio, codigo, plan, actual)
VALUES ('0150', 'P201 10201P', 'PRIMARIA COMÚN - 1º GRADO', 1),
       ('0150', 'P201 20201P', 'PRIMARIA COMÚN - 2º GRADO', 1),
       ('0150', 'P201 30201P', 'PRIMARIA COMÚN - 3º GRADO', 1);

INSERT INTO materias (colegio, decual, codigo, nombre, digito)
VALUES ('0150', 'L', '903', 'CIENCIAS NATURALES', '3'), ('0150', 'L', '904', 'CIENCIAS SOCIALES', '4');

INSERT INTO m_plan (colegio, codigo, materia, posicion, numolet, referencia, promexa, areacon)
VALUES ('0150', 'P201 10201P', '901', 1, 'L', '', '', ''), ('0150', 'P201 10201P', '902', 2, 'L', '', '', ''),
       ('0150', 'P201 10201P', '950', 3, 'L', '', '', ''),
       ('0150', 'P201 20201P', '901', 1, 'L', '', '', ''), ('0150', 'P201 20201P', '902', 2, 'L', '', '', ''),
       ('0150', 'P201 20201P', '903', 3, 'L', '', '', ''), ('0150', 'P201 20201P', '950', 4, 'L', '', '', ''),
       ('0150', 'P201 30201P', '901', 1, 'L', '', '', ''), ('0150', 'P201 30201P', '902', 2, 'L', '', '', ''),
       ('0150', 'P201 30201P', '903', 3, 'L', '', '', ''), ('0150', 'P201 30201P', '904', 4, 'L', '', '', ''),
       ('0150', 'P201 30201P', '950', 5, 'L', '', '', '');

INSERT INTO alumnos (colegio, codigo, tido, nombre, sft_apell, sft_nombr, sexo, fechanaci, clave, cursado,
                     borra, legajo, num_mat, fecing, cod_ciu, cod_ciu_na)
VALUES
('0150', '56100201', 'DNI', 'ACUÑA, VALENTINA', 'ACUÑA', 'VALENTINA', 'F', '2017-08-14', ' 3A M0201P', '00 ',
 0, 101, 'P-2024-011', '2026-03-02', '5500', '5500'),
('0150', '56100202', 'DNI', 'BRITOS, LAUTARO', 'BRITOS', 'LAUTARO', 'M', '2017-05-02', ' 3A M0201P', '00 ',
 0, 102, 'P-2024-012', '2026-03-02', '5500', '5500'),
('0150', '56100203', 'DNI', 'CASTRO, MILAGROS', 'CASTRO', 'MILAGROS', 'F', '2016-02-29', ' 3A M0201P', '00 ',
 0, 103, '', '2026-03-02', '5500', '5500'),
('0150', '56100204', 'DNI', 'DÍAZ, BENJAMÍN', 'DÍAZ', 'BENJAMÍN', 'M', '2017-11-23', ' 3A M0201P', '02 ',
 0, 0, '', '2026-04-06', '5500', '5500'),
('0150', '56100205', 'DNI', 'FERNÁNDEZ, JULIETA', 'FERNÁNDEZ', 'JULIETA', 'F', '2017-01-30', ' 3A M0201P', '002',
 0, 105, 'P-2024-015', '2026-03-02', '5500', '5500'),
('0150', '56100206', 'DNI', 'GIMÉNEZ, THIAGO', 'GIMÉNEZ', 'THIAGO', 'M', '2016-09-09', ' 3A M0201P', '01 ',
 0, 106, 'P-2023-020', '2026-03-02', '5500', '5500'),
('0150', '56100207', 'DNI', 'HERRERA, ABRIL', 'HERRERA', 'ABRIL', 'F', '2017-03-12', ' 3A M0201P', '14 ',
 1, 107, '', NULL, '5500', '5500');

-- Díaz entered with a transfer; Fernández lost regular status by abandonment in June.
INSERT INTO novealu (colegio, codigo, fecha, tipo, libre, curso, usuario_q)
VALUES ('0150', '56100204', '2026-04-06', 'I', 0, '', '20111222'),
       ('0150', '56100205', '2026-05-18', 'F', 1, '', '20111222'),
       ('0150', '56100205', '2026-06-22', 'A', 1, '', '20111222');

INSERT INTO primario (colegio, codigo, curso, materia, c_lectivo, posicion)
VALUES ('0150', '56100201', 'P201 30201P    A M', 'L901', 2026, 1), ('0150', '56100201', 'P201 30201P    A M', 'L902', 2026, 2),
       ('0150', '56100201', 'P201 30201P    A M', 'L903', 2026, 3), ('0150', '56100201', 'P201 30201P    A M', 'L904', 2026, 4),
       ('0150', '56100201', 'P201 30201P    A M', 'L950', 2026, 5);

-- The secondary school 0087: courses, plans of two modalities, subjects with alternatives.
INSERT INTO cursos (colegio, codigo, plan, forma_calificacion, actual, contratu)
VALUES ('0087', ' 1A M0301M', 'S301 10301M', 'T', 1, ' '),
       ('0087', ' 2A M0302M', 'S302 20302M', 'T', 1, ' '),
       ('0087', ' 2B M0301M', 'S301 20301M', 'T', 1, ' ');

INSERT INTO c_plan (colegio, codigo, plan, actual)
VALUES ('0087', 'S301 10301M', 'BACHILLER EN CIENCIAS - 1º AÑO', 1),
       ('0087', 'S301 20301M', 'BACHILLER EN CIENCIAS - 2º AÑO', 1),
       ('0087', 'S302 20302M', 'BACHILLER EN ARTE - 2º AÑO', 1);

INSERT INTO materias (colegio, decual, codigo, nombre, digito)
VALUES ('0087', 'L', '001', 'LENGUA Y LITERATURA', '1'), ('0087', 'L', '002', 'MATEMÁTICA', '2'),
       ('0087', 'L', '003', 'HISTORIA', '3'), ('0087', 'L', '004', 'INGLÉS', '4'),
       ('0087', 'L', '005', 'FRANCÉS', '5'), ('0087', 'L', '006', 'TALLER DE ARTE', '6');

INSERT INTO m_plan (colegio, codigo, materia, posicion, numolet, referencia, promexa, areacon)
VALUES ('0087', 'S301 10301M', '001', 1, 'N', '', '', ''), ('0087', 'S301 10301M', '002', 2, 'N', '', '', ''),
       ('0087', 'S301 20301M', '001', 1, 'N', '', '', ''), ('0087', 'S301 20301M', '002', 2, 'N', '', '', ''),
       ('0087', 'S301 20301M', '003', 3, 'N', '', '', ''),
       ('0087', 'S302 20302M', '001', 1, 'N', '', '', ''), ('0087', 'S302 20302M', '006', 2, 'L', '', '', '');

INSERT INTO a_plan (colegio, codigo, materia, posicion, numolet, referencia, promexa, areacon)
VALUES ('0087', 'S301 20301M', '004', 4, 'N', '003', 'A', ''), ('0087', 'S301 20301M', '005', 4, 'N', '', '', '');

INSERT INTO alumnos (colegio, codigo, tido, nombre, sft_apell, sft_nombr, sexo, fechanaci, clave, cursado,
                     borra, legajo, num_mat, fecing, cod_ciu, cod_ciu_na)
VALUES
('0087', '50300101', 'DNI', 'MOLINA, AGUSTÍN', 'MOLINA', 'AGUSTÍN', 'M', '2012-06-19', ' 2B M0301M', '00 ',
 0, 41, 'S-2025-001', '2026-03-02', '5500', '5500'),
('0087', '50300102', 'DNI', 'NAVARRO, LUCÍA', 'NAVARRO', 'LUCÍA', 'F', '2012-10-03', ' 2B M0301M', '00 ',
 0, 42, 'S-2025-002', '2026-03-02', '5500', '5500'),
('0087', '50300103', 'DNI', 'ORTIZ, FACUNDO', 'ORTIZ', 'FACUNDO', 'M', '2011-12-01', ' 2B M0301M', '03 ',
 0, 43, '', '2026-03-16', '5500', '5500'),
('0087', '50300104', 'DNI', 'PAEZ, MORENA', 'PAEZ', 'MORENA', 'F', '2012-01-25', ' 2B M0301M', '001',
 0, 44, 'S-2025-004', '2026-03-02', '5500', '5500');

INSERT INTO novealu (colegio, codigo, fecha, tipo, libre, curso, usuario_q)
VALUES ('0087', '50300103', '2026-03-16', 'E', 0, '', '20111222'),
       ('0087', '50300104', '2026-08-31', 'F', 1, '', '20111222');

INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, numolet)
VALUES ('0087', '50300101', 'S301 20301M    B M', 'L001', 2026, 1, 'N'),
       ('0087', '50300101', 'S301 20301M    B M', 'L002', 2026, 2, 'N'),
       ('0087', '50300101', 'S301 20301M    B M', 'L005', 2026, 3, 'L');
