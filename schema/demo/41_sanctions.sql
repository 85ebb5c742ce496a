-- Demo data of the sanction dialogs: the primary level of school 0150 limits sanctions to 10
-- and turns every three noted observations (sanctions of quantity 0 not yet counted) into one
-- sanction of 1. Joaquín (51200002) has three such notes, so the next sanction saved for him
-- adds "ACUMULACIÓN DE OBSERVACIONES" dated like the third; his sanction of 03-06-2026 is not
-- in force, so adding one first offers it in the list of sanctions not in force.
UPDATE niveles SET t_sancion = 10, obssan = 3, acuobssan = 1
WHERE colegio = '0150' AND codigo = 'P';

INSERT INTO sancion (colegio, codigo, fecha, motivo, cantidad, parte, firme, proceso, observa, usuario_q)
VALUES ('0150', '51200002', '2026-05-04', 'No trajo los materiales', 0, 0, 1, 0, '', '20111222'),
       ('0150', '51200002', '2026-05-18', 'Interrumpe la clase', 0, 0, 1, 0, '', '20111222'),
       ('0150', '51200002', '2026-06-01', 'No trajo la tarea', 0, 0, 1, 0, '', '20111222');
