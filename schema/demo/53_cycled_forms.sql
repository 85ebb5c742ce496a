-- The level-M dialogs of forms R and D and of module, letter, cycled-letter, adult and
-- annual-module rows: every one opens from the grade grid and saves.
--   5º A (form R): evaluations of 901 (40_grades), physical education 950 as cycled letters
--   6º A (form D): 901 (40_grades)
--   3º A (form T): the modules 911/912 of 906 and the letters of 950 (40_grades)
--   4º C (form A): adult rows of 901; 1º D (form U): annual modules of 901 (40_grades)
-- Level M's closing dates follow the day the demo is loaded (forms R and D close with the
-- second closing date), as the other levels' do in 50_grade_entry.

UPDATE niveles
SET cierre_fin_1 = CURDATE() - INTERVAL 30 DAY, cierre_fin_2 = CURDATE() + INTERVAL 60 DAY,
    cierre_fin_3 = CURDATE() + INTERVAL 120 DAY
WHERE colegio = '0150' AND codigo = 'M';

INSERT INTO cargosnd (codigo, colegio, curso, materia) VALUES
('20111222', '0150', ' 5A M0101M  ', '950'),
('20111222', '0150', ' 3A M0101M  ', '911'),
('20111222', '0150', ' 3A M0101M  ', '912');

INSERT INTO medio (colegio, codigo, curso, materia, c_lectivo, posicion, condicion, numolet, areaomodu,
                   l1_1, l1_2, l1_3, pl_1, l2_1, l2_2, l2_3, pl_2, l3_1, l3_2, l3_3, pl_3, pf,
                   conduc_1, conduc_2, conduc_3, e_7, e_8, e_9, e_10)
VALUES
('0150', '51300007', 'M001 50101M    A M', 'L950', 2026, 2, 'REG.', 'L', '    ',
 'SA', '--', '--', '--', '--', '--', '--', '--', '--', '--', '--', '--', '--', '--', '--', '--', 3, 0, 0, 0),
('0150', '51300008', 'M001 50101M    A M', 'L950', 2026, 2, 'REG.', 'L', '    ',
 'BÁ', '--', '--', '--', '--', '--', '--', '--', 'AV', '--', '--', '--', '--', '--', '--', '--', 4, 3, 0, 0);
