-- Demo data of the blank class sheets: Laura Gómez's (20111222) weekly timetable of 3º A
-- (' 3A M0101M  ', subject L901) at school 0150, so that the sheets ask whether to print it.
-- The Saturday lesson is not printed. Monday runs from morning to evening in 40-minute modules,
-- more than one sheet holds, so the timetable goes on on a second page under the days again.
INSERT INTO hs_profe (colegio, c_lectivo, codigo, curso, materia, dia, hora, hora_h) VALUES
('0150', 2026, '20111222', ' 3A M0101M  ', 'L901', 2, '07:30', '08:10'),
('0150', 2026, '20111222', ' 3A M0101M  ', 'L901', 2, '08:10', '08:50'),
('0150', 2026, '20111222', ' 3A M0101M  ', 'L901', 4, '10:00', '10:40'),
('0150', 2026, '20111222', ' 3A M0101M  ', 'L901', 6, '07:30', '08:10'),
('0150', 2026, '20111222', ' 3A M0101M  ', 'L901', 7, '09:00', '10:00');

INSERT INTO hs_profe (colegio, c_lectivo, codigo, curso, materia, dia, hora, hora_h)
SELECT '0150', 2026, '20111222', ' 3A M0101M  ', 'L901', 2,
       TIME_FORMAT(ADDTIME('08:50', SEC_TO_TIME(2400 * m.n)), '%H:%i'),
       TIME_FORMAT(ADDTIME('08:50', SEC_TO_TIME(2400 * (m.n + 1))), '%H:%i')
FROM (SELECT 0 AS n UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4
      UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9
      UNION ALL SELECT 10 UNION ALL SELECT 11 UNION ALL SELECT 12 UNION ALL SELECT 13
      UNION ALL SELECT 14 UNION ALL SELECT 15 UNION ALL SELECT 16 UNION ALL SELECT 17) AS m;
