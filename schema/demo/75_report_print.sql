-- Printed pedagogical report: stage texts for a secondary student of school 0150 (the stage
-- report), a kindergarten student's report whose first stage text runs over several lines, and
-- a report card of school 0087 with marks, absences and observations.
INSERT INTO informe_pedagogico (colegio, c_lectivo, codigo, materia, posicion, t_1, t_2, t_3, t_4, usuario_q)
VALUES
('0150', 2026, '51300001', 'L901', 1, 'Resuelve ecuaciones con seguridad y explica sus pasos.', 'Interpreta gráficos de funciones.', NULL, NULL, '20111222'),
('0150', 2026, '51300001', 'L905', 2, 'Participa en los debates y argumenta con claridad.', NULL, NULL, NULL, '20111222'),
('0087', 2026, '50300101', 'L002', 1, 'Trabaja con constancia.', 'Mejoró en cálculo mental.', NULL, NULL, '20111222');

INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu, e1_1, e1_2, e1_3, e1_4, definitiva)
VALUES
('0087', '50300101', 'M001 20301M    B M', 'L002', 2026, 1, 'REG.', 'N', '    ', 75, 80, 0, 0, 0),
('0087', '50300101', 'M001 20301M    B M', 'L001', 2026, 2, 'REG.', 'N', '    ', 60, 70, 0, 0, 0);

INSERT INTO ausentes (colegio, codigo, fecha, codi_falta, cantidad, motivo, justifica, tipofalta, usuario_q)
VALUES
('0087', '50300101', '2026-04-14', 'L00', 2, 'L002', 1, 1, '20111222'),
('0087', '50300101', '2026-06-02', 'L00', 1, 'L001', 0, 1, '20111222');

-- Fernández (Sala 5 'A', kindergarten): the level-I report, its first stage in several lines.
INSERT INTO informe_pedagogico (colegio, c_lectivo, codigo, materia, posicion, t_1, t_2, t_3, t_4, usuario_q)
VALUES
('0150', 2026, '51100001', 'I101', 1,
 'Explora el patio y la huerta con curiosidad.\r\nReconoce y nombra plantas y animales del entorno.\r\nCuenta lo que observó a sus compañeros y hace preguntas.\r\nCuida los seres vivos de la sala.',
 'Registra en dibujos los cambios de las plantas.', NULL, NULL, '20111222');
