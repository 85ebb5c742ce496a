-- Demo data of grade entry: the grade records that Laura Gómez (20111222) can open and save in
-- Sala 5 'A' (kindergarten, learning area 101), 1º A (primary, mathematics 901, graded by
-- terms) and 1º A of the teacher training course (tertiary, 960). Courses and records that the
-- register's demo data already holds are left as they are.
-- Grade entry closes with the levels' closing dates: the demo keeps them around today, so that
-- the demo can always enter grades (kindergarten and tertiary close after the second date,
-- primary by terms after the third).

UPDATE niveles
SET cierre_fin_1 = CURDATE() - INTERVAL 30 DAY, cierre_fin_2 = CURDATE() + INTERVAL 60 DAY,
    cierre_fin_3 = CURDATE() + INTERVAL 120 DAY, cierre_fin_4 = NULL
WHERE colegio = '0150' AND codigo IN ('I', 'P', 'T');

INSERT INTO cursos (colegio, codigo, plan, forma_calificacion, actual)
SELECT '0150', c.codigo, c.plan, c.forma, 1
FROM (SELECT ' 5A M0002I  ' AS codigo, '2010 50002I    ' AS plan, ' ' AS forma
      UNION ALL SELECT ' 1A M0001P  ', '2010 10001P    ', 'T'
      UNION ALL SELECT ' 1A N0301T  ', '2015 10301T    ', ' ') AS c
WHERE NOT EXISTS (SELECT 1 FROM cursos k WHERE k.colegio = '0150' AND k.codigo = c.codigo);

INSERT INTO inicial (colegio, codigo, curso, materia, c_lectivo, posicion, a_1, a_2)
SELECT '0150', a.codigo, CONCAT(RPAD(k.plan, 15, ' '), 'A M'), 'I101', 2026, 1,
       CASE a.codigo WHEN '51100001' THEN 'Reconoce los seres vivos del patio y los nombra.'
                     ELSE NULL END, NULL
FROM alumnos a JOIN cursos k ON k.colegio = a.colegio AND k.codigo = a.clave
WHERE a.colegio = '0150' AND a.clave = ' 5A M0002I  '
  AND NOT EXISTS (SELECT 1 FROM inicial g WHERE g.colegio = '0150' AND g.codigo = a.codigo
                  AND g.materia = 'I101' AND g.c_lectivo = 2026);

INSERT INTO primario (colegio, codigo, curso, materia, c_lectivo, posicion, e_1, e_2, e_3,
                      definitiva, recupera)
SELECT '0150', a.codigo, CONCAT(RPAD(k.plan, 15, ' '), 'A M'), 'L901', 2026, 1,
       CASE a.codigo WHEN '51200001' THEN 'MB' WHEN '51200002' THEN 'B ' ELSE '--' END,
       CASE a.codigo WHEN '51200001' THEN 'E ' ELSE '--' END, '--', '--', '--'
FROM alumnos a JOIN cursos k ON k.colegio = a.colegio AND k.codigo = a.clave
WHERE a.colegio = '0150' AND a.clave = ' 1A M0001P  '
  AND NOT EXISTS (SELECT 1 FROM primario g WHERE g.colegio = '0150' AND g.codigo = a.codigo
                  AND g.materia = 'L901' AND g.c_lectivo = 2026);

INSERT INTO terciari (colegio, codigo, curso, materia, c_lectivo, posicion, p1, p2, p3, asiste,
                      condicion)
SELECT '0150', a.codigo, CONCAT(RPAD(k.plan, 15, ' '), 'A N'), 'L960', 2026, 1,
       CASE a.codigo WHEN '51400001' THEN 8 WHEN '51400002' THEN 99 ELSE NULL END,
       CASE a.codigo WHEN '51400001' THEN 98 ELSE NULL END, NULL, 1,
       CASE a.codigo WHEN '51400003' THEN 'EGPASE' ELSE 'CURSA' END
FROM alumnos a JOIN cursos k ON k.colegio = a.colegio AND k.codigo = a.clave
WHERE a.colegio = '0150' AND a.clave = ' 1A N0301T  '
  AND NOT EXISTS (SELECT 1 FROM terciari g WHERE g.colegio = '0150' AND g.codigo = a.codigo
                  AND g.materia = 'L960' AND g.c_lectivo = 2026);

-- A kindergarten student's observations of the first stage, as another teacher left them.
INSERT INTO inicobs (colegio, codigo, obs_1)
SELECT '0150', '51100002', 'Se integra al grupo con alegría; conviene acompañar su lenguaje oral.'
WHERE NOT EXISTS (SELECT 1 FROM inicobs WHERE colegio = '0150' AND codigo = '51100002');
