#!/usr/bin/env python3
"""Writes the SQL text of a large generated school for the benchmark (scripts/bench).

usage: generate.py [--seed N]      (the SQL goes to standard output)

School 0900 with levels I, P, M and T: forty courses of 35 to 45 students (the first course of
each level has 45), twelve subjects per course (level M with an area and its members and a
workshop with its modules), a year of grades in the form of each course, absences, sanctions and
observations, notices and exam boards. The benchmark teacher (document 20900000, password
"pizarra") holds a post in every course. The same seed gives the same text, byte for byte.
Rows go in multi-row INSERTs so that the whole school loads in a few seconds.
"""
import argparse
import datetime
import random
import sys

SCHOOL = '0900'
YEAR = 2026
TEACHER = '20900000'
PASSWORD = 'pizarra'
BATCH = 1000

SURNAMES = ['ACOSTA', 'AGÜERO', 'ALBORNOZ', 'ÁLVAREZ', 'ARCE', 'BARRIOS', 'BENÍTEZ', 'BRIZUELA',
            'CABRERA', 'CÁCERES', 'CASTRO', 'CHÁVEZ', 'CORREA', 'DÍAZ', 'DOMÍNGUEZ', 'ESCOBAR',
            'FARÍAS', 'FERNÁNDEZ', 'FLORES', 'FUNES', 'GARCÍA', 'GIMÉNEZ', 'GODOY', 'GÓMEZ',
            'GONZÁLEZ', 'GUZMÁN', 'HERRERA', 'IBÁÑEZ', 'JUÁREZ', 'LEDESMA', 'LÓPEZ', 'LUCERO',
            'MALDONADO', 'MEDINA', 'MOLINA', 'MUÑOZ', 'NÚÑEZ', 'OLIVERA', 'ORTIZ', 'PEÑA',
            'PEREYRA', 'PONCE', 'QUIROGA', 'RAMÍREZ', 'RÍOS', 'ROJAS', 'ROMERO', 'SALINAS',
            'SÁNCHEZ', 'SOSA', 'SUÁREZ', 'TOLEDO', 'TORRES', 'VEGA', 'VERA', 'VIDELA', 'ZAPATA']
GIRLS = ['ABRIL', 'AGUSTINA', 'ANA', 'CAMILA', 'CATALINA', 'CLARA', 'EMILIA', 'JULIETA', 'LARA',
         'LUCÍA', 'MARTINA', 'MILAGROS', 'MORENA', 'PAULA', 'ROCÍO', 'SOFÍA', 'VALENTINA']
BOYS = ['AGUSTÍN', 'BENJAMÍN', 'BRUNO', 'DANTE', 'FACUNDO', 'JOAQUÍN', 'LAUTARO', 'MATEO',
        'NAHUEL', 'NICOLÁS', 'RAMIRO', 'RENZO', 'SANTIAGO', 'THIAGO', 'TOMÁS', 'VALENTÍN']

# Subjects of the catalogue: (decual, code, name).
KINDER = [('I', str(101 + i), n) for i, n in enumerate([
    'AMBIENTE NATURAL Y SOCIAL', 'LENGUAJE ORAL', 'LENGUAJE ESCRITO', 'MATEMÁTICA INICIAL',
    'EXPRESIÓN CORPORAL', 'MÚSICA', 'PLÁSTICA', 'JUEGO', 'CONVIVENCIA', 'HÁBITOS',
    'EDUCACIÓN FÍSICA', 'LITERATURA'])]
LETTERED = [('L', c, n) for c, n in [
    ('901', 'MATEMÁTICA'), ('902', 'LENGUA Y LITERATURA'), ('903', 'HISTORIA'),
    ('904', 'GEOGRAFÍA'), ('905', 'CIENCIAS NATURALES'), ('906', 'TALLER DE PRODUCCIÓN'),
    ('907', 'BIOLOGÍA'), ('908', 'FÍSICA'), ('910', 'INGLÉS'), ('911', 'MÓDULO I: HUERTA'),
    ('912', 'MÓDULO II: CARPINTERÍA'), ('913', 'EDUCACIÓN ARTÍSTICA'), ('914', 'MÚSICA'),
    ('915', 'TECNOLOGÍA'), ('916', 'FORMACIÓN ÉTICA'), ('917', 'PLÁSTICA'),
    ('918', 'INFORMÁTICA'), ('950', 'EDUCACIÓN FÍSICA'),
    ('960', 'DIDÁCTICA GENERAL'), ('961', 'PSICOLOGÍA EDUCACIONAL'), ('962', 'PEDAGOGÍA'),
    ('963', 'HISTORIA DE LA EDUCACIÓN'), ('964', 'FILOSOFÍA'), ('965', 'SOCIOLOGÍA'),
    ('966', 'PRÁCTICA DOCENTE I'), ('967', 'ALFABETIZACIÓN'), ('968', 'TIC EN EL AULA'),
    ('969', 'EDUCACIÓN SEXUAL INTEGRAL'), ('970', 'ORALIDAD Y ESCRITURA'),
    ('971', 'INSTITUCIONES EDUCATIVAS')]]

# The twelve subjects of each level's plans: (code, row kind, area tag, areacon).
PLANS = {
    'I': [(c, 'N', '    ', '') for _, c, _ in KINDER],
    'P': [(c, 'N', '    ', '') for c in
          ['901', '902', '903', '904', '910', '913', '914', '915', '916', '917', '918', '950']],
    'M': [('901', 'N', '    ', ''), ('902', 'N', '    ', ''), ('903', 'N', '    ', ''),
          ('904', 'N', '    ', ''), ('905', 'N', '    ', ''), ('907', 'N', 'A905', '05'),
          ('908', 'N', 'A905', '05'), ('906', 'N', '    ', ''), ('911', 'N', 'M906', ''),
          ('912', 'N', 'M906', ''), ('910', 'N', '    ', ''), ('950', 'L', '    ', '')],
    'T': [(str(960 + i), 'N', '    ', '') for i in range(12)],
}
# Courses per level: (grade, division, shift); ten, fourteen, ten and six make forty.
COURSES = {
    'I': [('5', 'A', 'M'), ('5', 'B', 'T'), ('4', 'A', 'M'), ('4', 'B', 'T'), ('3', 'A', 'M'),
          ('3', 'B', 'T'), ('5', 'C', 'M'), ('4', 'C', 'M'), ('5', 'D', 'T'), ('4', 'D', 'T')],
    'P': [(str(g), d, s) for g in range(1, 8) for d, s in (('A', 'M'), ('B', 'T'))],
    'M': [(str(g), d, 'M' if d == 'A' else 'T') for g in range(1, 6) for d in 'AB'],
    'T': [(str(g), d, 'N') for g in range(1, 4) for d in 'AB'],
}
MODALITY = {'I': '0002', 'P': '0001', 'M': '0101', 'T': '0301'}
LEVEL_NAMES = {'I': 'NIVEL INICIAL', 'P': 'NIVEL PRIMARIO', 'M': 'NIVEL MEDIO',
               'T': 'NIVEL TERCIARIO'}
LETTERS_P = ['E ', 'MB', 'B ', 'S ', 'NS']
CONDUCT = ['E ', 'MB', 'B ', 'R ']


def sql(v):
    if v is None:
        return 'NULL'
    if isinstance(v, (int, float)):
        return str(v)
    if isinstance(v, datetime.date):
        return "'" + v.isoformat() + "'"
    return "'" + str(v).replace('\\', '\\\\').replace("'", "''") + "'"


class Out:
    def __init__(self):
        self.parts = []

    def raw(self, text):
        self.parts.append(text)

    def insert(self, table, columns, rows):
        for i in range(0, len(rows), BATCH):
            chunk = rows[i:i + BATCH]
            self.parts.append('INSERT INTO %s (%s) VALUES\n%s;\n' % (
                table, ', '.join(columns),
                ',\n'.join('(' + ', '.join(sql(v) for v in r) + ')' for r in chunk)))


def course_key(level, grade, division, shift):
    return ' %s%s %s%s%s  ' % (grade, division, shift, MODALITY[level], level)


def plan_code(level, grade):
    return '%s900 %s%s%s    ' % (level, grade, MODALITY[level], level)


def school_day(rng, start, end):
    days = (end - start).days
    while True:
        d = start + datetime.timedelta(days=rng.randrange(days))
        if d.weekday() < 5:
            return d


def generate(seed):
    rng = random.Random(seed)
    out = Out()
    out.raw('-- Generated by bench/generate.py --seed %d\nSET autocommit=0;\n' % seed)
    first, last = datetime.date(YEAR, 3, 2), datetime.date(YEAR, 12, 18)

    out.insert('permiso', ['version_pradelix', 'habilitado_pradelix', 'mensaje_pradelix',
                           'bloqueado_pradelix'], [('', 'S', '', 'N')])
    # The support files the start-up fetches once into the data folder.
    out.raw("INSERT INTO archivos (nombre, archivo, tamano, fecha, hora) VALUES "
            "('ZORVEX.JPG', REPEAT('x', 49500), 49500, '2026-03-01', '08:00:00'), "
            "('Cumple.GIF', REPEAT('x', 34500), 34500, '2026-03-01', '08:00:00'), "
            "('Zorvex_2023.JPG', REPEAT('x', 75000), 75000, '2026-03-01', '08:00:00');\n")
    out.insert('parametros', ['codigo', 'colegio', 'c_lectivo', 'apruebacon', 'con_aprendizajes',
                              'alumnos_varias_veces', 'ini', 'pri', 'med', 'ter', 'ciudad'],
               [(SCHOOL, 'ESCUELA PROVINCIAL DE CARGA', YEAR, 6, 0, 0, 1, 1, 1, 1, '5500')])
    out.insert('niveles', ['colegio', 'codigo', 'nombre', 'nomabrevia', 'nomcolegio', 'director',
                           'inicio', 'final', 'fin_1', 'fin_2', 'fin_3', 'cierre_fin_1',
                           'cierre_fin_2', 'cierre_fin_3', 'orden', 'si_conduct', 'p_reinc',
                           's_reinc', 't_reinc', 't_sancion', 'obssan', 'acuobssan', 'mensaje',
                           'bloqueado', 'legajo'],
               [(SCHOOL, l, LEVEL_NAMES[l], 'Provincial de Carga (%s)' % l,
                 'ESCUELA PROVINCIAL DE CARGA', 'Director de %s' % l, first, last,
                 datetime.date(YEAR, 5, 29), datetime.date(YEAR, 9, 4), datetime.date(YEAR, 12, 4),
                 datetime.date(YEAR, 6, 5), datetime.date(YEAR, 9, 11), datetime.date(YEAR, 12, 11),
                 'A', 1 if l == 'M' else 0, 10, 20, 28, 25, 3, 1, '', 'N', 1000)
                for l in 'IPMT'])
    out.insert('modali', ['colegio', 'codigo', 'nombre', 'final', 'noredondeo'],
               [(SCHOOL, MODALITY[l], LEVEL_NAMES[l], 0, 0) for l in 'IPMT'])
    out.insert('materias', ['colegio', 'decual', 'codigo', 'nombre', 'adicional', 'area'],
               [(SCHOOL, d, c, n, n.capitalize() + ': contenidos del año' if d == 'I' else None,
                 4 if d == 'I' else None) for d, c, n in KINDER + LETTERED])
    out.insert('t_faltas', ['colegio', 'codigo', 'nombre', 'tipofalta', 'cantidad', 'acumula',
                            'hastacu', 'incide', 'tardjusti', 'tardacumu'],
               [(SCHOOL, '01', 'Inasistencia', 1, 1, 0, 0, 0, 0, 0),
                (SCHOOL, '02', 'Inasistencia a contraturno', 2, 0.5, 0, 0, 0, 0, 0),
                (SCHOOL, '03', 'Llegada tarde', 3, 0, 1, 3, 0, 0, 1),
                (SCHOOL, '04', 'Retiro anticipado', 6, 0.5, 0, 0, 0, 0, 0)])

    # Staff: the benchmark teacher and sixty colleagues.
    staff = [(TEACHER, 'BANCO, PRUEBA DE CARGA', PASSWORD, 3, 'tiza', datetime.date(2025, 2, 10),
              'banco@example.org', '', 'N', datetime.date(1980, 7, 21), 'F')]
    for i in range(1, 61):
        staff.append(('2091%04d' % i, '%s, %s' % (rng.choice(SURNAMES), rng.choice(GIRLS + BOYS)),
                      'clave%d' % i, 2, 'gato', datetime.date(2025, 3, 1), '', '', 'N',
                      datetime.date(1970 + i % 25, 1 + i % 12, 1 + i % 28), 'M'))
    out.insert('personal', ['codigo', 'nombre', 'password', 'pregunta', 'respuesta', 'creacion',
                            'email', 'mensaje', 'bloqueado', 'fechanaci', 'sexo'], staff)
    # Notices: read ones for the benchmark teacher (the login shows none), unread for others.
    notices = []
    for i in range(400):
        who = TEACHER if i % 4 == 0 else staff[1 + i % 60][0]
        l = 'IPMT'[i % 4]
        notices.append((who, SCHOOL, l, int(l == 'I'), int(l == 'P'), int(l == 'M'),
                        int(l == 'T'), 'Dirección (el día: %02d-04-2026): aviso número %d.\r\n'
                        'Se ruega leerlo.' % (1 + i % 28, i), 1 if who == TEACHER else i % 2, 1))
    out.insert('personal_aviso', ['codigo', 'colegio', 'nivel', 'ini', 'pri', 'med', 'ter',
                                  'observa', 'leyo_profe', 'leyo_cole'], notices)

    courses, plans, plan_rows, posts, students = [], {}, [], [], []
    grades = {'I': [], 'P': [], 'M': [], 'T': []}
    doc = 60000000
    for level in 'IPMT':
        for index, (grade, division, shift) in enumerate(COURSES[level]):
            key = course_key(level, grade, division, shift)
            plan = plan_code(level, grade)
            form = {'I': '', 'P': 'T', 'T': ''}.get(level, 'E' if index % 2 == 0 else 'T')
            courses.append((SCHOOL, key, plan, form, 1))
            if plan not in plans:
                plans[plan] = level
                for pos, (code, kind, _, areacon) in enumerate(PLANS[level], 1):
                    plan_rows.append((SCHOOL, plan, code, pos, kind, '', '', areacon))
            subject_of_post = PLANS[level][0][0]
            posts.append((TEACHER, SCHOOL, key, subject_of_post))
            if level == 'M' and index == 0:
                posts.append((TEACHER, SCHOOL, key, '907'))  # the area member the bench saves
            size = 45 if index == 0 else rng.randint(35, 45)
            record_course = plan + division + ' ' + shift
            for _ in range(size):
                doc += 1
                girl = rng.random() < 0.5
                surname = rng.choice(SURNAMES)
                given = rng.choice(GIRLS if girl else BOYS)
                name = '%s %s, %s' % (surname, rng.choice(SURNAMES), given)
                students.append((SCHOOL, str(doc), 'DNI', name[:30], surname, given,
                                 'F' if girl else 'M', datetime.date(2020 - int(grade) -
                                 {'I': 0, 'P': 5, 'M': 12, 'T': 17}[level], 1 + doc % 12,
                                 1 + doc % 28), key, '0  ', 0, doc - 60000000,
                                 datetime.date(YEAR, 3, 2), '5500'))
                for pos, (code, kind, tag, _) in enumerate(PLANS[level], 1):
                    grades[level].append(grade_row(rng, level, form, str(doc), record_course,
                                                   code, kind, tag, pos))
    out.insert('cursos', ['colegio', 'codigo', 'plan', 'forma_calificacion', 'actual'], courses)
    out.insert('c_plan', ['colegio', 'codigo', 'plan', 'actual'],
               [(SCHOOL, p, 'PLAN %s %s' % (l, p[5]), 1) for p, l in plans.items()])
    out.insert('m_plan', ['colegio', 'codigo', 'materia', 'posicion', 'numolet', 'referencia',
                          'promexa', 'areacon'], plan_rows)
    out.insert('cargosnd', ['codigo', 'colegio', 'curso', 'materia'], posts)
    out.insert('alumnos', ['colegio', 'codigo', 'tido', 'nombre', 'sft_apell', 'sft_nombr', 'sexo',
                           'fechanaci', 'clave', 'cursado', 'borra', 'legajo', 'fecing', 'cod_ciu'],
               students)
    out.insert('inicial', ['colegio', 'codigo', 'curso', 'materia', 'c_lectivo', 'posicion',
                           'condicion', 'a_1', 'a_2'], grades['I'])
    out.insert('primario', ['colegio', 'codigo', 'curso', 'materia', 'c_lectivo', 'posicion',
                            'condicion', 'e_1', 'e_2', 'e_3', 'definitiva', 'recupera'], grades['P'])
    out.insert('medio', MEDIO_COLUMNS, grades['M'])
    out.insert('terciari', ['colegio', 'codigo', 'curso', 'materia', 'c_lectivo', 'posicion',
                            'condicion', 'p1', 'p2', 'p3', 'p4', 'p5', 'recu_1', 'ief',
                            'definitiva', 'asiste', 'etapa'], grades['T'])

    # Attendance: a year of absences for every student, sanctions and observations for some.
    absences, sanctions, observations = [], [], []
    kinds = [('01', 1, 1), ('01', 1, 1), ('01', 1, 1), ('02', 0.5, 2), ('03', 0, 3),
             ('04', 0.5, 6)]
    for s in students:
        for _ in range(rng.randint(2, 14)):
            code, amount, kind = rng.choice(kinds)
            absences.append((SCHOOL, s[1], school_day(rng, first, last), code, amount,
                             rng.choice(['', 'Gripe', 'Turno médico', 'Viaje familiar']),
                             int(rng.random() < 0.4), kind, TEACHER))
        if rng.random() < 0.25:
            for _ in range(rng.randint(1, 4)):
                sanctions.append((SCHOOL, s[1], school_day(rng, first, last),
                                  rng.choice(['Interrumpe la clase', 'No trajo los materiales',
                                              'Uso del celular en clase']),
                                  rng.choice([0, 1, 2]), rng.randint(0, 40), 1, 0, '', TEACHER))
        if rng.random() < 0.15:
            observations.append((SCHOOL, s[1], school_day(rng, first, last),
                                 'Discusión durante el recreo', 'Diálogo con la familia',
                                 'Cuaderno de comunicaciones', 'BANCO, PRUEBA DE CARGA', TEACHER))
    out.insert('ausentes', ['colegio', 'codigo', 'fecha', 'codi_falta', 'cantidad', 'motivo',
                            'justifica', 'tipofalta', 'usuario_q'], absences)
    out.insert('sancion', ['colegio', 'codigo', 'fecha', 'motivo', 'cantidad', 'parte', 'firme',
                           'proceso', 'observa', 'usuario_q'], sanctions)
    out.insert('observaciones', ['colegio', 'codigo', 'fecha', 'suceso', 'intervencion',
                                 'registro', 'docente', 'usuario_q'], observations)

    # Exam boards: the July and December sittings of every level-M and level-T course.
    boards = []
    for c in courses:
        level = c[1][9]
        if level not in 'MT':
            continue
        for month, day in ((7, 20), (12, 14)):
            for pos, (code, _, _, _) in enumerate(PLANS[level][:6]):
                date = datetime.date(YEAR, month, day + pos % 4)
                boards.append((SCHOOL, YEAR, int('%02d%d' % (month, YEAR)), date,
                               '%02d:00' % (8 + pos % 4), c[1], 'L' + code,
                               'REGULA' if pos % 2 == 0 else 'PREVIA',
                               TEACHER if pos == 0 else staff[1 + pos][0],
                               staff[2 + pos][0], staff[3 + pos][0], '', '1'))
    out.insert('horario_examen', ['colegio', 'c_lectivo', 'turnoex', 'fecha', 'hora', 'curso',
                                  'materia', 'condicion', 'doc_1', 'doc_2', 'doc_3', 'suplente',
                                  'informado'], boards)
    out.raw('COMMIT;\n')
    return ''.join(out.parts)


MEDIO_COLUMNS = ['colegio', 'codigo', 'curso', 'materia', 'c_lectivo', 'posicion', 'condicion',
                 'numolet', 'areaomodu', 'e1_1', 'e1_2', 'e1_3', 'e1_6', 'e2_1', 'e2_2', 'e2_3',
                 'e2_6', 'e3_1', 'e3_2', 'e3_3', 'e3_6', 'conduc_1', 'conduc_2', 'notamodu',
                 'l1_1', 'l1_2', 'definitiva', 'rasgos_1']


def grade_row(rng, level, form, doc, course, code, kind, tag, pos):
    base = [SCHOOL, doc, course]
    if level == 'I':
        return tuple(base + ['I' + code, YEAR, pos, None,
                             'Participa y comparte lo que descubre.', 'Avanza en la etapa.'])
    if level == 'P':
        e = [rng.choice(LETTERS_P) for _ in range(3)]
        return tuple(base + ['L' + code, YEAR, pos, None, e[0], e[1], e[2], rng.choice(e), '--'])
    if level == 'T':
        p = [rng.randint(1, 10) for _ in range(3)]
        return tuple(base + ['L' + code, YEAR, pos, 'REG.', p[0], p[1], p[2], 0, 0, 0, 0, 0,
                             rng.randint(1, 3), 1])
    marks = [rng.randint(2, 10) for _ in range(9)]
    terms = 2 if form == 'E' else 3
    e = []
    for t in range(3):
        m = marks[3 * t:3 * t + 3] if t < terms else [0, 0, 0]
        e += m + [round(sum(m) / 3) if t < terms else 0]
    # No condition yet: the year is under way (the consultation shows regular rows only after
    # the year end).
    row = base + ['L' + code, YEAR, pos, None, kind, tag]
    if kind == 'L':
        return tuple(row + [0] * 12 + [None, None, None, 'MB', 'B ', 8, None])
    if tag.startswith('M'):
        return tuple(row + [0] * 12 + [None, None, rng.randint(5, 10), None, None, None, None])
    if code == '906':
        return tuple(row + [0] * 12 + [None, None, None, None, None, None, None])
    return tuple(row + e + [rng.choice(CONDUCT), rng.choice(CONDUCT), None, None, None, None,
                            'Contenidos del período.'])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--seed', type=int, default=31)
    args = parser.parse_args()
    sys.stdout.write(generate(args.seed))


if __name__ == '__main__':
    main()
