-- Demo data of the planning files and the notifications to families of Laura Gómez (20111222).
-- She works at school 0150 (every level) and at level M of school 0087; the planning of
-- mathematics in 1º A gets its file, the programme of mathematics in 3º A is stored alone, and
-- two notifications are already written (one with an attached file).

INSERT INTO personal_colegio (codigo, colegio, ini, pri, med, ter)
VALUES ('20111222', '0150', '1', '1', '1', '1'),
       ('20111222', '0087', '0', '0', '1', '0');

UPDATE planificaciones
SET archivo = CONCAT('Planificación anual de Matemática - 1º A\r\n',
                     'Unidad 1: Números hasta el 100\r\nUnidad 2: Sumas y restas\r\n')
WHERE codigo = '20111222' AND curso = ' 1A M0001P  ' AND materia = 'L901';

INSERT INTO planificaciones (colegio, codigo, c_lectivo, curso, materia, nom_archivo, archivo,
                             nom_programa, programa, usuario_q)
VALUES ('0150', '20111222', YEAR(CURDATE()), ' 3A M0101M  ', 'L901', NULL, NULL,
        'programa_matematica_3A.txt',
        'Programa de examen - Matemática 3º A\r\n1. Funciones\r\n2. Ecuaciones\r\n', '20111222');

INSERT INTO notificaciones (colegio, fecha_hora, escrito_por, para_quien, texto_quien, titulo,
                            texto, n_adjunto, adjunto, nivel_clave, usuario, nombre_usuario)
VALUES
('0150', '02-03-2026 - 08:15:00', 'Docente', 1, 'TODOS LOS ALUMNOS', 'Bienvenida',
 'Les doy la bienvenida al nuevo ciclo lectivo.\r\nLos espero el lunes a las 8 hs.', NULL, NULL, 3,
 '20111222', 'GÓMEZ, LAURA BEATRIZ'),
('0150', '10-04-2026 - 17:40:12', 'Docente', 2, ' 1A M0001P  / 5B T0001P  /',
 'Reunión de padres', 'La reunión de padres será el viernes a las 18 hs.\r\nAdjunto el temario.',
 'temario.txt', 'Temario:\r\n1. Asistencia\r\n2. Evaluaciones\r\n', 3, '20111222',
 'GÓMEZ, LAURA BEATRIZ');
