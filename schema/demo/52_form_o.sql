-- Demo data of the stage-valuation form O: Laura Gómez (20111222) saves valuations and
-- learning texts in 5º B (primary, 902, already in the register's demo data) and in 1º B of
-- the secondary level (biology 907 and physics 908 share an area, so a save reaches the
-- student's physics row too, and changed contents reach the classmates).
-- Form O at the secondary level closes after the level's second closing date: the demo keeps
-- it ahead of today, as the grade-entry demo does for the other levels.

UPDATE niveles
SET cierre_fin_1 = CURDATE() - INTERVAL 30 DAY, cierre_fin_2 = CURDATE() + INTERVAL 60 DAY,
    cierre_fin_3 = CURDATE() + INTERVAL 120 DAY
WHERE colegio = '0150' AND codigo = 'M';

INSERT INTO cursos (colegio, codigo, plan, forma_calificacion, actual)
VALUES ('0150', ' 1B T0101M  ', 'M001 10101M    ', 'O', 1);

INSERT INTO m_plan (colegio, codigo, materia, posicion, numolet, referencia, promexa, areacon)
VALUES ('0150', 'M001 10101M', '907', 1, 'N', '', '', '05'),
       ('0150', 'M001 10101M', '908', 2, 'N', '', '', '05'),
       ('0150', 'M001 10101M', '950', 3, 'N', '', '', '');

INSERT INTO cargosnd (codigo, colegio, curso, materia)
VALUES ('20111222', '0150', ' 1B T0101M  ', '907');

INSERT INTO alumnos (colegio, codigo, nombre, sexo, clave, cursado, borra)
VALUES
('0150', '51300021', 'KRAUSE, IVÁN', 'M', ' 1B T0101M  ', '0  ', 0),
('0150', '51300022', 'LEDESMA, SOFÍA', 'F', ' 1B T0101M  ', '0  ', 0),
('0150', '51300023', 'MEDINA, PAULA', 'F', ' 1B T0101M  ', '0 1', 0);

INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet,
                   areaomodu, conduc_1, conduc_2, conduc_3, rasgos_1, rasgos_2, rasgos_3)
VALUES
('0150', '51300021', 'M001 10101M    B T', 'L907', 2026, 1, 'REG.', 'N', '    ', '--', '--', '--',
 'La célula y sus partes', 'Observación al microscopio', 'Reconoce las partes de la célula'),
('0150', '51300021', 'M001 10101M    B T', 'L908', 2026, 2, 'REG.', 'N', '    ', '--', '--', '--',
 'Movimiento rectilíneo', 'Gráficos de posición', NULL),
('0150', '51300022', 'M001 10101M    B T', 'L907', 2026, 1, 'REG.', 'N', '    ', '--', '--', '--',
 'La célula y sus partes', 'Observación al microscopio', NULL),
('0150', '51300022', 'M001 10101M    B T', 'L908', 2026, 2, 'REG.', 'N', '    ', '--', '--', '--',
 'Movimiento rectilíneo', 'Gráficos de posición', NULL),
('0150', '51300023', 'M001 10101M    B T', 'L907', 2026, 1, 'REG.', 'N', '    ', '--', '--', '--',
 'La célula y sus partes', 'Observación al microscopio', NULL);
