-- Demo data of the blank class sheets: Laura Gómez's (20111222) weekly timetable of 3º A
-- (' 3A M0101M  ', subject L901) at school 0150, so that the sheets ask whether to print it.
-- The Saturday lesson is not printed.
INSERT INTO hs_profe (colegio, c_lectivo, codigo, curso, materia, dia, hora, hora_h) VALUES
('0150', 2026, '20111222', ' 3A M0101M  ', 'L901', 2, '07:30', '08:10'),
('0150', 2026, '20111222', ' 3A M0101M  ', 'L901', 2, '08:10', '08:50'),
('0150', 2026, '20111222', ' 3A M0101M  ', 'L901', 4, '10:00', '10:40'),
('0150', 2026, '20111222', ' 3A M0101M  ', 'L901', 6, '07:30', '08:10'),
('0150', 2026, '20111222', ' 3A M0101M  ', 'L901', 7, '09:00', '10:00');
