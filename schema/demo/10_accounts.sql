-- Demo data of the login: teachers that show each state of an account, and a few notices.
--   20111222  GÓMEZ, LAURA BEATRIZ   password "pizarra" (01_school.sql)
--   27111333  SOSA, MARÍA ELENA      no password yet: only "Crear una contraseña de usuario"
--   28222444  VIDELA, JORGE          password locked ("BLOQUEADA"): only the reset request
--   29333555  LUCERO, ANDREA         password "recreo"; her own message bars the login
--   30444666  ARIAS, TOMÁS           password "campana"; his birthday is today; two unread notices
INSERT INTO personal (codigo, nombre, password, pregunta, respuesta, creacion, email, mensaje, bloqueado,
                      fechanaci, sexo)
VALUES
('27111333', 'SOSA, MARÍA ELENA', '', 0, '', NULL, '', '', 'N', '1988-10-02', 'F'),
('28222444', 'VIDELA, JORGE', 'BLOQUEADA', 4, 'martin', '2024-04-15', 'jorge.videla@example.org', '', 'N',
 '1979-03-30', 'M'),
('29333555', 'LUCERO, ANDREA', 'recreo', 5, 'manchita', '2025-03-03', 'andrea.lucero@example.org',
 'Tiene documentación pendiente de entrega en Secretaría. Por favor, regularice su situación antes de ingresar.',
 'S', '1983-08-09', 'F'),
('30444666', 'ARIAS, TOMÁS', 'campana', 6, 'empanada', '2025-02-20', 'tomas.arias@example.org', '', 'N',
 '1985-01-01', 'M');

-- The birthday falls on the day the demo database is loaded (a leap day too: forty years back is
-- a leap year as well).
UPDATE personal SET fechanaci = CURDATE() - INTERVAL 40 YEAR WHERE codigo = '30444666';

INSERT INTO personal_aviso (codigo, colegio, nivel, ini, pri, med, ter, observa, leyo_profe, leyo_cole)
VALUES
('30444666', '0150', 'M', 0, 0, 1, 0,
 'DIRECCIÓN (20-03-2026) dijo:\r\nSe solicita confirmar los horarios de consulta del nivel medio.', 0, 1),
('30444666', '0150', 'P', 1, 1, 0, 0,
 'SECRETARÍA (13-03-2026) dijo:\r\nLa reunión de personal será el viernes a las 17 hs.', 0, 1);
