-- The record save: the careers of the secondary school 0087 (a new student's transcript takes
-- its certificate from them) and another current division of 2nd year, so that a student of
-- 2º 'B' can be moved to it.
INSERT INTO carreras (colegio, nivel, cur_1, cur_2, t_certi)
VALUES ('0087', 'M', 'S301 10301M', 'S301 20301M', '01'),
       ('0087', 'M', 'S301 10301M', 'S302 20302M', '02');

INSERT INTO cursos (colegio, codigo, plan, forma_calificacion, actual, contratu)
VALUES ('0087', ' 2C T0301M', 'S301 20301M', 'T', 1, ' ');
