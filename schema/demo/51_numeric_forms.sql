-- Demo data of the secondary numeric grade dialogs: the courses 2º B (form E, stages),
-- 4º A (form B, bimesters), 3º A (form T, terms) of school 0150 and 1º A of school 0087
-- (form C, four-month terms) open from the grid and save. Their grade records are the
-- register's (40_grades.sql); this file only keeps grade entry open and adds the cases the
-- dialogs show.
-- Level M closes with its closing dates: the demo keeps them around today (second period:
-- form E's final average and form T's second term can be entered).

UPDATE niveles
SET cierre_fin_1 = CURDATE() - INTERVAL 30 DAY, cierre_fin_2 = CURDATE() + INTERVAL 60 DAY,
    cierre_fin_3 = CURDATE() + INTERVAL 120 DAY, cierre_fin_4 = NULL
WHERE colegio IN ('0150', '0087') AND codigo = 'M';

-- A student of 1º A at 0087 who came with a transfer, with the term-1 average of her
-- previous school.
UPDATE alumnos SET cursado = CONCAT(SUBSTRING(cursado, 1, 1), '2', SUBSTRING(cursado, 3, 1))
WHERE colegio = '0087' AND codigo = '51500001';
UPDATE medio SET eo_c = 8
WHERE colegio = '0087' AND codigo = '51500001' AND materia = 'L901' AND c_lectivo = 2026;

-- The bimester partial marks of 4º A, packed four characters each.
UPDATE medio
SET rasgos_1 = '4.0 3.5 4.5 ', rasgos_2 = '3.0 4.0 ', rasgos_3 = '4.5 '
WHERE colegio = '0150' AND curso = 'M001 40101M    A M' AND materia = 'L901' AND c_lectivo = 2026;
UPDATE medio SET e1_1 = 45, e1_2 = 38, e1_3 = 0, e1_4 = 0
WHERE colegio = '0150' AND codigo = '51300005' AND materia = 'L901' AND c_lectivo = 2026;
UPDATE medio SET e1_1 = 40, e1_2 = 35, e1_3 = 42, e1_4 = 0
WHERE colegio = '0150' AND codigo = '51300006' AND materia = 'L901' AND c_lectivo = 2026;
