-- Demo data of the exam records: school 0150 keeps two exam turns of its secondary level, the
-- second one running now. Laura Gómez (20111222) teaches mathematics and physical education in
-- 3º A (modality 0101): record 1 (mathematics, regular students) waits for her marks; record 2
-- (physical education, free students) was already processed by the school; record 3 belongs to
-- the February turn.

INSERT INTO c_plan (colegio, codigo, plan, actual)
SELECT '0150', 'M001 30101M    ', 'BACHILLER - 3º AÑO', 1 FROM DUAL
WHERE NOT EXISTS (SELECT 1 FROM c_plan WHERE colegio = '0150' AND codigo = 'M001 30101M    ');

INSERT INTO modali (colegio, codigo, nombre)
SELECT '0150', '0101', 'BACHILLER' FROM DUAL
WHERE NOT EXISTS (SELECT 1 FROM modali WHERE colegio = '0150' AND codigo = '0101');

INSERT INTO turnexa (colegio, nivel, clectivo, nombre, orden, turno, c_lectivo, fecha_de, fecha_ha)
VALUES
('0150', 'M', 2026, '1º TURNO (FEBRERO)', 1, 2, 2026, '2026-02-16', '2026-02-27'),
('0150', 'M', 2026, '2º TURNO (EN CURSO)', 2, 12, 2026, CURDATE() - INTERVAL 7 DAY,
 CURDATE() + INTERVAL 30 DAY);

INSERT INTO actas (colegio, c_lectivo, nroacta, curso, materia, condicion, turnoexa, fecreg, libro,
                   folio, imprimio, registro)
VALUES
('0150', 2026, 1, 'M001 30101M    A M', 'L901', 'REG.', 122026, NULL, '12', 34, 1, 0),
('0150', 2026, 2, 'M001 30101M    A M', 'L950', 'LIB.', 122026, CURDATE() - INTERVAL 2 DAY, '12', 35,
 1, 1),
('0150', 2026, 3, 'M001 30101M    A M', 'L901', 'P.LIB.', 22026, '2026-02-20', '11', 120, 1, 1);

INSERT INTO examenes (colegio, codigo, turnoex, curso, materia, condicion, nropermiso, nroacta,
                      denacta, nota, fecharindi)
VALUES
('0150', '50111001', 122026, 'M001 30101M    A M', 'L901', 'REG.', 201, 1, 1, NULL, NULL),
('0150', '50111002', 122026, 'M001 30101M    A M', 'L901', 'REG.', 202, 1, 2, NULL, NULL),
('0150', '50111003', 122026, 'M001 30101M    A M', 'L901', 'REG.', 203, 1, 3, NULL, NULL),
('0150', '50111001', 122026, 'M001 30101M    A M', 'L950', 'LIB.', 204, 2, 1, 8, CURDATE() - INTERVAL 2 DAY),
('0150', '50111003', 122026, 'M001 30101M    A M', 'L950', 'LIB.', 205, 2, 2, 0, CURDATE() - INTERVAL 2 DAY),
('0150', '50111002', 22026, 'M001 30101M    A M', 'L901', 'P.LIB.', 101, 3, 1, 6.5, '2026-02-20');

-- The grade rows of record 1's students (40_grades.sql holds them; the save checks them).
INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, condicion)
SELECT '0150', a.codigo, 'M001 30101M    A M', 'L901', 2026, 'REG.'
FROM alumnos AS a
WHERE a.colegio = '0150' AND a.codigo IN ('50111001', '50111002', '50111003')
  AND NOT EXISTS (SELECT 1 FROM medio AS m WHERE m.colegio = '0150' AND m.codigo = a.codigo
                  AND m.materia = 'L901' AND m.curso = 'M001 30101M    A M');
