#!/usr/bin/env python3
"""Fails on five faults that compile cleanly:

coawait-lambda  a lambda with captures written inside a co_await full-expression: GCC 12 destroys that
                temporary twice (a use-after-free). Name the lambda (or the future) in a variable first.
coawait-conditional  a co_await as an operand of ?: : GCC 12 mishandles the temporaries of such a
                branch (heap corruption seen in a test). Write an if statement instead.
qcoro-destroyed qCoro(x, &...::destroyed): QCoro 0.8 queues the resumption on x itself, which is being
                destroyed, so the coroutine never resumes. Await DialogRoute::closed(panel) for a dialog,
                or waitSignal() (common/base/signal_wait.h) for any other object.
unpooled        QtConcurrent::run/map/mapped/filter... without a pool as first argument: Qt's global pool
                is the one the painter waits on, so long jobs go to WorkPools::io() or WorkPools::cpu().
upward-include  #include "page/..." in src/common, src/widget or src/model: the lower layers never
                see the pages. Move the record down to src/model, or the user of a controller up.

Usage: scan-source.py [files...]   (no files: every .cpp/.h under src/ tests/ bench/ service/ fuzz/,
tests/data excepted). Prints file:line: rule: statement for each hit; exits 1 when there is one.
       scan-source.py --self-test DIR   checks the scan against fixtures: in each file of DIR, the line
after every "// expect: <rule>" comment must be reported with that rule, and no other line. A
fixture's "// scanned as: <path>" line makes the scan treat it as that file of the tree.
"""
import pathlib
import re
import sys

ROOTS = ('src', 'tests', 'bench', 'service', 'fuzz')
SKIP = ('tests/data/',)
LOWER_LAYERS = ('src/common/', 'src/widget/', 'src/model/')
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"\n]*)"', re.M)


def blank_out(text):
    """Comments, string and character literals become spaces; newlines stay, so offsets keep their line."""
    out = []
    i, n = 0, len(text)

    def blank(s):
        return ''.join(c if c == '\n' else ' ' for c in s)

    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(blank(text[i:j]))
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(blank(text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            m = re.match(r'R"([^()\\ ]{0,16})\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            close = ')' + m.group(1) + '"'
            j = text.find(close, i + m.end())
            j = n if j < 0 else j + len(close)
            out.append('""' + blank(text[i + 2:j]))
            i = j
        elif c in '"\'':
            # a digit separator (1'000) is not a character literal
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                out.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            j = min(j + 1, n)
            out.append(c + blank(text[i + 1:j - 1]) + c)
            i = j
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def match_close(t, i):
    """Index just past the bracket that closes the one at t[i]."""
    pairs = {'(': ')', '[': ']', '{': '}'}
    stack = []
    j = i
    while j < len(t):
        c = t[j]
        if c in pairs:
            stack.append(pairs[c])
        elif c in ')]}':
            if not stack or stack.pop() != c:
                return j
            if not stack:
                return j + 1
        j += 1
    return len(t)


def full_expression(t, at):
    """The start and end of the full-expression holding the co_await at `at`."""
    # back to the nearest unclosed '(' of a statement head, or the end of the previous statement
    depth = 0
    i = at - 1
    start = 0
    while i >= 0:
        c = t[i]
        if c in ')]}':
            if c == '}' and depth == 0:
                start = i + 1
                break
            depth += 1
        elif c in '([{':
            if depth == 0:
                if c == '{':
                    start = i + 1
                    break
                if c == '(':
                    head = re.search(r'\b(if|while|switch|for)\s*$', t[:i])
                    if head:
                        return i, match_close(t, i)
            else:
                depth -= 1
        elif c == ';' and depth == 0:
            start = i + 1
            break
        i -= 1
    # forward to the ';' (or the unmatched closer) that ends it
    depth = 0
    j = at
    while j < len(t):
        c = t[j]
        if c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
            if depth < 0:
                break
        elif c == ';' and depth == 0:
            break
        j += 1
    return start, j


LAMBDA = re.compile(r'\[')


def capturing_lambdas(stmt):
    """Capture lists of lambdas in `stmt` that capture something."""
    found = []
    for m in LAMBDA.finditer(stmt):
        i = m.start()
        if stmt.startswith('[[', i) or (i > 0 and stmt[i - 1] == '['):
            continue
        # a subscript follows an expression; a lambda does not
        k = i - 1
        while k >= 0 and stmt[k].isspace():
            k -= 1
        if k >= 0 and (stmt[k].isalnum() or stmt[k] in '_)]'):
            if not re.search(r'\b(return|co_return|co_await|co_yield)$', stmt[:k + 1]):
                continue
        end = match_close(stmt, i)
        after = stmt[end:].lstrip()
        if not re.match(r'(\(|\{|<|mutable\b|->|noexcept\b)', after):
            continue
        capture = stmt[i + 1:end - 1].strip()
        if capture:
            found.append(capture)
    return found


def inside_conditional(pre):
    """Whether the text before a co_await leaves it inside a branch of a ?: at its own level."""
    marks = []  # bracket depth of each open '?'
    depth = 0
    for c in pre:
        if c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
            marks = [d for d in marks if d <= depth]
        elif c == '?':
            marks.append(depth)
    return any(d <= depth for d in marks)


POOL_CALL = re.compile(r'QtConcurrent::(run|map|mapped|mappedReduced|filter|filtered|filteredReduced|'
                       r'blockingMap|blockingMapped|blockingMappedReduced|blockingFilter|blockingFiltered|'
                       r'blockingFilteredReduced)\s*(<[^;(]*>)?\s*\(')


QCORO_CALL = re.compile(r'\bqCoro\s*\(')


def scan(path, text, as_path=None):
    t = blank_out(text)
    hits = []
    if (as_path or path).replace('\\', '/').startswith(LOWER_LAYERS):
        # the directive survives blank_out (a commented one does not); its path is read from the text
        for m in INCLUDE.finditer(t):
            target = INCLUDE.match(text, m.start()).group(1)
            if target.startswith('page/'):
                line = t.count('\n', 0, m.start()) + 1
                hits.append((path, line, 'upward-include', target))
    for m in QCORO_CALL.finditer(t):
        close = match_close(t, m.end() - 1)
        if re.search(r'::\s*destroyed\b', t[m.end():close]):
            line = t.count('\n', 0, m.start()) + 1
            hits.append((path, line, 'qcoro-destroyed', ' '.join(t[m.start():close].split())[:140]))
    for m in re.finditer(r'\bco_await\b', t):
        start, end = full_expression(t, m.start())
        if capturing_lambdas(t[start:end]):
            line = t.count('\n', 0, m.start()) + 1
            hits.append((path, line, 'coawait-lambda', ' '.join(t[start:end].split())[:140]))
        if inside_conditional(t[start:m.start()]):
            line = t.count('\n', 0, m.start()) + 1
            hits.append((path, line, 'coawait-conditional', ' '.join(t[start:end].split())[:140]))
    for m in POOL_CALL.finditer(t):
        open_at = m.end() - 1
        close = match_close(t, open_at)
        args = t[open_at + 1:close - 1]
        depth = 0
        first = args
        for k, c in enumerate(args):
            if c in '([{<':
                depth += 1
            elif c in ')]}>':
                depth -= 1
            elif c == ',' and depth == 0:
                first = args[:k]
                break
        if not re.search(r'WorkPools::|pool', first, re.I):
            line = t.count('\n', 0, m.start()) + 1
            hits.append((path, line, 'unpooled', ' '.join(t[m.start():close].split())[:140]))
    return hits


def tree_files(root):
    for sub in ROOTS:
        for p in sorted((root / sub).rglob('*')):
            rel = p.relative_to(root).as_posix()
            if p.suffix in ('.cpp', '.h') and p.is_file() and not rel.startswith(SKIP):
                yield rel, p


def self_test(folder):
    failed = False
    files = sorted(pathlib.Path(folder).glob('*.cpp'))
    for p in files:
        text = p.read_text(encoding='utf-8')
        expected = set()
        as_path = None
        for n, line in enumerate(text.split('\n'), start=1):
            m = re.match(r'\s*// expect: ([\w-]+)\s*$', line)
            if m:
                expected.add((n + 1, m.group(1)))
            m = re.match(r'\s*// scanned as: (\S+)\s*$', line)
            if m:
                as_path = m.group(1)
        found = {(line, rule) for _, line, rule, _ in scan(str(p), text, as_path)}
        for line, rule in sorted(expected - found):
            print(f'{p}:{line}: missed {rule}')
        for line, rule in sorted(found - expected):
            print(f'{p}:{line}: reported {rule} where none is expected')
        failed |= expected != found or not expected
    if not files:
        print(f'{folder}: no fixtures')
    return 1 if failed or not files else 0


def main(argv):
    if argv[:1] == ['--self-test']:
        return self_test(argv[1])
    root = pathlib.Path(__file__).resolve().parent.parent
    if argv:
        files = [(a, pathlib.Path(a)) for a in argv]
    else:
        files = list(tree_files(root))
    hits = []
    for name, p in files:
        hits += scan(name, p.read_text(encoding='utf-8', errors='replace'))
    for path, line, rule, stmt in hits:
        print(f'{path}:{line}: {rule}: {stmt}')
    return 1 if hits else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
