#!/usr/bin/env python3
"""Lists the .cpp files that can be compiled together in unity batches.

Reads compile_commands.json of a configured build folder (any configuration),
compiles each library and test program as ONE translation unit holding all
its .cpp files (syntax only, no sanitizers) and drops every file the compiler
reports an error in (a name declared at file scope twice, an ambiguous call),
until the rest compiles together. Since the rest compiles as one unit, any
batching of it does too. Writes the list that cmake/UnityFiles.txt holds.

    tools/unity/unity_files.py build/test > cmake/UnityFiles.txt
"""
import collections
import concurrent.futures
import json
import os
import re
import subprocess
import sys

SOURCE = os.path.realpath(os.path.join(os.path.dirname(__file__), '..', '..'))


def target_of(command):
    out = re.search(r'-o (\S+)', command).group(1)
    return out.split('/CMakeFiles/')[1].split('/')[0] if '/CMakeFiles/' in out else None


def compile_together(files, command, directory, work):
    unit = os.path.join(work, 'unit.cpp')
    with open(unit, 'w') as fh:
        for f in files:
            fh.write(f'#include "{f}"\n')
    cmd = re.sub(r'-include \S+cmake_pch.hxx', f'-include {SOURCE}/cmake/PictovaPch.h', command)
    cmd = re.sub(r'-fsanitize\S+', '', cmd).replace('-Winvalid-pch', '')
    cmd = re.sub(r'-o \S+ -c \S+', f'-fsyntax-only -fmax-errors=0 -c {unit}', cmd)
    cmd = re.sub(r'-M[DT]\S* ?(\S+\.o\S* )?', '', cmd)
    return subprocess.run(cmd, shell=True, cwd=directory, capture_output=True, text=True).stderr


def failing_files(stderr, files):
    failing = set()
    last = None
    for line in stderr.splitlines():
        m = re.match(r'(?:In file included from |\s+from )?([^:\s]+\.(?:cpp|h)):\d+', line)
        if m and m.group(1) in files:
            last = m.group(1)
        if ' error: ' in line:
            path = line.split(':')[0]
            failing.add(path if path in files else last)
    failing.discard(None)
    return failing


def check(target, entries, work):
    files = sorted({e['file'] for e in entries})
    command, directory = entries[0]['command'], entries[0]['directory']
    os.makedirs(work, exist_ok=True)
    dropped = set()
    while files:
        bad = failing_files(compile_together(files, command, directory, work), set(files))
        if not bad:
            break
        dropped |= bad
        files = [f for f in files if f not in bad]
    return target, files, dropped


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else 'build/test'
    groups = collections.defaultdict(list)
    for e in json.load(open(os.path.join(build, 'compile_commands.json'))):
        if e['file'].endswith('.cpp') and '_autogen' not in e['file']:
            t = target_of(e['command'])
            if t:
                groups[t].append(e)
    work = os.path.join(os.path.realpath(build), 'unity-check')
    keep = []
    with concurrent.futures.ThreadPoolExecutor(int(os.environ.get('JOBS', '4'))) as ex:
        jobs = [ex.submit(check, t, es, os.path.join(work, t)) for t, es in groups.items()]
        for j in jobs:
            target, files, dropped = j.result()
            keep += files
            for f in sorted(dropped):
                print(f'{target}: compiled on its own: {os.path.relpath(f, SOURCE)}', file=sys.stderr)
    for f in sorted(os.path.relpath(f, SOURCE) for f in keep):
        print(f)


if __name__ == '__main__':
    main()
