-- Demo data of the attendance register: absences, sanctions and observations of the students of
-- 1º A of the primary level of school 0150 (Laura Gómez's course, 30_register.sql):
--   51200002  DOMÍNGUEZ, JOAQUÍN  absences of this year and of last year (not counted), a
--                                  late-arrival type that turns three late arrivals into one
--                                  absence; sanctions, one not in force; observations
--   51200003  NÚÑEZ, MARTINA      set LIBRE by absences this year: the register is read-only
--   51200001  CASTRO, VALENTINA   LIBRE last year and enrolled again: the register is editable;
--                                  member of the parents' association with this year's fees
--   51200004  ROJAS, FACUNDO      no absences yet

INSERT INTO t_faltas (colegio, codigo, nombre, tipofalta, cantidad, acumula, hastacu, incide,
                      tardjusti, tardacumu)
VALUES ('0150', '01', 'Inasistencia', 1, 1, 0, 0, 0, 0, 0),
       ('0150', '02', 'Inasistencia a contraturno', 2, 0.5, 0, 0, 0, 0, 0),
       ('0150', '03', 'Llegada tarde', 3, 0, 1, 3, 0, 0, 1),
       ('0150', '04', 'Retiro anticipado', 6, 0.5, 0, 0, 0, 0, 0),
       ('0150', '05', 'Abandono del cursado', 1, 99, 0, 0, 0, 0, 0);

INSERT INTO catego (colegio, codigo, descri, importe, anual)
VALUES ('0150', 'A1', 'CUOTA SOCIAL', 2500, 0);

UPDATE alumnos SET fecing = '2024-03-01' WHERE colegio = '0150' AND clave = ' 1A M0001P  ';
UPDATE alumnos SET asociado = 1, categoria = 'A1' WHERE colegio = '0150' AND codigo = '51200001';

INSERT INTO ausentes (colegio, codigo, fecha, codi_falta, cantidad, motivo, justifica, tipofalta, usuario_q)
VALUES ('0150', '51200002', '2025-10-14', '01', 1, 'Año anterior: no cuenta', 0, 1, '20111222'),
       ('0150', '51200002', '2026-03-16', '01', 1, 'Gripe', 1, 1, '20111222'),
       ('0150', '51200002', '2026-03-17', '01', 1, 'Gripe', 1, 1, '20111222'),
       ('0150', '51200002', '2026-04-06', '03', 0, '', 0, 3, '20111222'),
       ('0150', '51200002', '2026-04-13', '03', 0, '', 0, 3, '20111222'),
       ('0150', '51200002', '2026-04-20', '03', 0, '', 0, 3, '20111222'),
       ('0150', '51200002', '2026-05-05', '02', 0.5, 'Turno médico', 1, 2, '20111222'),
       ('0150', '51200002', '2026-06-22', '01', 1, '', 0, 1, '20111222'),
       ('0150', '51200002', '2026-08-11', '04', 0.5, 'Retiro por la familia', 0, 6, '20111222'),
       ('0150', '51200003', '2026-03-09', '01', 1, '', 0, 1, '20111222'),
       ('0150', '51200003', '2026-03-10', '01', 1, '', 0, 1, '20111222'),
       ('0150', '51200003', '2026-04-14', '01', 1, '', 0, 1, '20111222'),
       ('0150', '51200003', '2026-05-18', '01', 1, '', 0, 1, '20111222'),
       ('0150', '51200001', '2026-04-02', '01', 1, 'Viaje familiar', 0, 1, '20111222');

INSERT INTO sancion (colegio, codigo, fecha, motivo, cantidad, parte, firme, proceso, observa, usuario_q)
VALUES ('0150', '51200002', '2026-04-23', 'Falta de respeto a un compañero', 2, 15, 1, 1, '', '20111222'),
       ('0150', '51200002', '2026-06-03', 'Uso del celular en clase', 0, 0, 0, 0,
        'Registrada por preceptoría, pendiente de firma', '20111222'),
       ('0150', '51200002', '2025-09-30', 'Año anterior: no cuenta', 3, 7, 1, 1, '', '20111222');

INSERT INTO observaciones (colegio, codigo, fecha, suceso, intervencion, registro, docente, usuario_q)
VALUES ('0150', '51200002', '2026-05-12', 'Discusión con un compañero durante el recreo',
        'Diálogo con ambos alumnos y aviso a las familias', 'Cuaderno de comunicaciones',
        'GÓMEZ, LAURA BEATRIZ', '20111222'),
       ('0150', '51200002', '2026-08-25', 'Muy buena participación en la feria de ciencias',
        'Felicitación por escrito', 'Libro de actas 2026, folio 12', 'GÓMEZ, LAURA BEATRIZ',
        '20111222');

-- Martina was set LIBRE by absences this year; Valentina was LIBRE last year and enrolled again.
INSERT INTO novealu (colegio, codigo, fecha, tipo, libre, curso, usuario_q)
VALUES ('0150', '51200003', '2026-05-20', 'F', 1, NULL, '20111222'),
       ('0150', '51200001', '2025-09-15', 'F', 1, NULL, '20111222'),
       ('0150', '51200001', '2026-03-02', 'R', 0, ' 1A M0001P  ', '20111222');

INSERT INTO deu_soc (colegio, codigo, ano, mes, cuota, categoria, importe, pago)
VALUES ('0150', '51200001', 2026, 3, 1, 'A1', 2500, 2500),
       ('0150', '51200001', 2026, 4, 1, 'A1', 2500, 2500),
       ('0150', '51200001', 2026, 5, 1, 'A1', 2500, 0),
       ('0150', '51200001', 2026, 6, 1, 'A1', 2500, 0),
       ('0150', '51200001', 2026, 7, 1, 'A1', 2500, 0),
       ('0150', '51200001', 2026, 8, 1, 'A1', 2500, 0),
       ('0150', '51200001', 2026, 9, 1, 'A1', 2500, 0),
       ('0150', '51200001', 2026, 10, 1, 'A1', 2500, 0),
       ('0150', '51200001', 2026, 11, 1, 'A1', 2500, 0),
       ('0150', '51200001', 2026, 12, 1, 'A1', 2500, 0);
