-- Demo data: one fictional school, code 0150, with a primary and a secondary level.
-- Loaded by scripts/run-demo into a fresh demo database after the tables of schema/.
-- The support files (background, birthday card, year-end card) are added by run-demo.

INSERT INTO permiso (version_pradelix, habilitado_pradelix, bloq_dia_d_pradelix, bloq_hora_d_pradelix,
                     bloq_dia_h_pradelix, bloq_hora_h_pradelix, mensaje_pradelix, bloqueado_pradelix)
VALUES ('', 'S', '', '', '', '', '', 'N');

INSERT INTO parametros (codigo, colegio, c_lectivo, apruebacon, con_aprendizajes, alumnos_varias_veces,
                        ini, pri, med, ter, ciudad, direccion, cuit, email, mes_i_coop, mes_f_coop)
VALUES ('0150', 'ESCUELA NORMAL SUPERIOR DEL VALLE', 2026, 6, 0, 0, 0, 1, 1, 0, '5500',
        'Av. de los Álamos 1234', '30-71234567-8', 'secretaria@normaldelvalle.example', 3, 12);

INSERT INTO niveles (colegio, codigo, nombre, nomabrevia, nomcolegio, direcole, director, inicio, final,
                     fin_1, fin_2, fin_3, cierre_fin_1, cierre_fin_2, cierre_fin_3, orden, si_conduct,
                     p_reinc, s_reinc, t_reinc, t_sancion, mensaje, bloqueado, legajo)
VALUES
('0150', 'P', 'NIVEL PRIMARIO', 'Normal del Valle (Primaria)', 'ESCUELA NORMAL SUPERIOR DEL VALLE',
 'Av. de los Álamos 1234 - TELEFAX 0261-4555555', 'Marta Inés Quiroga', '2026-03-02', '2026-12-18',
 '2026-05-29', '2026-09-04', '2026-12-04', '2026-06-05', '2026-09-11', '2026-12-11', 'A', 0,
 10, 20, 25, 0, '', 'N', 120),
('0150', 'M', 'NIVEL MEDIO', 'Normal del Valle (Secundaria)', 'ESCUELA NORMAL SUPERIOR DEL VALLE',
 'Av. de los Álamos 1234 - TELEFAX 0261-4555555', 'Raúl Esteban Ferreyra', '2026-03-02', '2026-12-18',
 '2026-05-29', '2026-09-04', '2026-12-04', '2026-06-05', '2026-09-11', '2026-12-11', 'A', 1,
 10, 20, 28, 25, '', 'N', 340);

-- Teachers. The first is the one run-demo prints: document 20111222, password "pizarra".
INSERT INTO personal (codigo, nombre, password, pregunta, respuesta, creacion, email, mensaje, bloqueado,
                      fechanaci, sexo)
VALUES
('20111222', 'GÓMEZ, LAURA BEATRIZ', 'pizarra', 3, 'tiza', '2025-02-10', 'laura.gomez@example.org', '', 'N',
 '1980-07-21', 'F'),
('23456789', 'PEÑA, JOSÉ MARÍA', 'cuaderno', 2, 'rojo', '2024-03-01', 'jose.pena@example.org', '', 'N',
 '1975-02-14', 'M');
