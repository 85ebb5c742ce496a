-- The student record's name fields, which the printouts take the name from (the kindergarten
-- progress report, its booklet, the pedagogical report): surnames and first names as the list
-- name gives them ("SURNAMES, FIRST NAMES"), and the document type, for every demo student whose
-- record leaves them empty.

UPDATE alumnos
SET sft_apell = TRIM(SUBSTRING_INDEX(nombre, ',', 1))
WHERE (sft_apell IS NULL OR sft_apell = '') AND nombre LIKE '%,%';

UPDATE alumnos
SET sft_nombr = TRIM(SUBSTRING(nombre, LOCATE(',', nombre) + 1))
WHERE (sft_nombr IS NULL OR sft_nombr = '') AND nombre LIKE '%,%';

UPDATE alumnos SET tido = 'DNI' WHERE tido IS NULL OR tido = '';
