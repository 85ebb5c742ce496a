-- Demo data of the learning contents: mathematics of 1º A primary (school 0150, plan
-- 'P001 10001P    ', subject 901) has its worked contents and prioritised learning for both
-- stages; Castro (51200001) has her checklist of both stages stored and a note from a teacher.
--   work selector, grades, level P, 1º A MATEMÁTICA, button 5004: the pairs (language has none)
--   grade grid of that line, Castro's row: 5005 her checklist (stage by today's date),
--   4001 the notes on her

INSERT INTO c_plan (colegio, codigo, plan, actual)
SELECT '0150', 'P001 10001P    ', 'PRIMARIA - 1º GRADO', 1 FROM DUAL
WHERE NOT EXISTS (SELECT 1 FROM c_plan WHERE colegio = '0150' AND codigo = 'P001 10001P    ');

INSERT INTO m_plan (colegio, codigo, materia, posicion, numolet, referencia, promexa, areacon)
SELECT '0150', 'P001 10001P    ', s.materia, s.posicion, 'L', '', '', ''
FROM (SELECT '901' AS materia, 1 AS posicion UNION ALL SELECT '902', 2) s
WHERE NOT EXISTS (SELECT 1 FROM m_plan m WHERE m.colegio = '0150' AND m.codigo = 'P001 10001P    '
                  AND m.materia = s.materia);

INSERT INTO aprendizajes (colegio, c_lectivo, curso, materia, posicion, contenido, aprendizaje, etapa)
VALUES
('0150', 2026, 'P001 10001P    ', '901', 1, 'Números naturales hasta el 100: lectura y escritura',
 'Lee, escribe y ordena números hasta el 100', 1),
('0150', 2026, 'P001 10001P    ', '901', 2, 'Sumas y restas sencillas',
 'Resuelve problemas de sumar y restar con números de una cifra', 1),
('0150', 2026, 'P001 10001P    ', '901', 3, 'Figuras geométricas',
 'Reconoce y nombra círculos, cuadrados y triángulos', 1),
('0150', 2026, 'P001 10001P    ', '901', 1, 'Números hasta el 1000',
 'Lee, escribe y compara números hasta el 1000', 2),
('0150', 2026, 'P001 10001P    ', '901', 2, 'Medidas de longitud',
 'Mide con unidades no convencionales y con la regla', 2);

-- Castro's checklist: L, EP and P in the first stage; EP and none in the second.
INSERT INTO aprendizajes_por_alumno (colegio, c_lectivo, curso, materia, codigo, posicion, etapa,
                                     id_contenido, calificacion)
SELECT colegio, c_lectivo, curso, materia, '51200001', posicion, etapa, id,
       CASE WHEN etapa = 1 THEN posicion WHEN posicion = 1 THEN 2 ELSE 0 END
FROM aprendizajes WHERE colegio = '0150' AND curso = 'P001 10001P    ' AND materia = '901'
ORDER BY etapa, posicion;

UPDATE alumnos SET anotaciones = 'Necesita material concreto para contar; avisar a la familia si falta.',
                   usuario_q = '20111222'
WHERE colegio = '0150' AND codigo = '51200001';
