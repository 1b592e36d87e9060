#!/usr/bin/env python3
"""With the pseudo catalog, every message of kestravo-cli and kestravo-trace comes out marked:
help, usage errors, warnings, failures and the progress line on a terminal, each line of each
either after the program's name or inside a marked message. What a message names (a file, a
system's reason) stays as it is.

Usage: tools_pseudo.py KESTRAVO_CLI KESTRAVO_TRACE
"""
import os
import pty
import re
import subprocess
import sys
import tempfile

OPEN, CLOSE = "\u27e6", "\u27e7"


def unmarked(output, program):
    """The lines of output that no marked message holds."""
    bad, inside = [], False
    for line in output.splitlines():
        text = line[len(program) + 2:] if line.startswith(program + ": ") else line
        if not inside and not text.startswith(OPEN):
            bad.append(line)
        inside = (inside or text.startswith(OPEN)) and CLOSE not in text
    return bad


def progress_line(cli, env, folder):
    """The progress line that a terminal shows on standard error: its time, both while the
    conversion runs ("0:07 left") and at its end ("in 0:07"), comes out marked."""
    source = os.path.join(folder, "big.bin")
    with open(source, "wb") as out:
        out.write(os.urandom(3 << 20))
    controller, terminal = pty.openpty()
    subprocess.run([cli, "encode", source, os.path.join(folder, "big.b64")],
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=terminal, env=env,
                   timeout=30)
    os.close(terminal)
    shown = b""
    try:
        while True:
            piece = os.read(controller, 4096)
            if not piece:
                break
            shown += piece
    except OSError:  # the terminal's other end is closed: all has been read
        pass
    os.close(controller)
    text = shown.decode("utf-8")
    ends = re.findall(OPEN + "in [0-9:]+" + CLOSE, text)
    left = re.findall("left", text)
    marked_left = re.findall("left" + CLOSE, text)
    if not ends or len(left) != len(marked_left):
        print(f"progress line: unmarked time\n{text!r}")
        return 1
    return 0


def main(cli, trace):
    env = dict(os.environ, LC_ALL="C.UTF-8", LANGUAGE="qps", KESTRAVO_TRACE_QUEUE="/kestravo-pseudo-check")
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        missing = os.path.join(folder, "missing")
        text = os.path.join(folder, "text.b64")
        with open(text, "wb") as out:
            out.write(b"QUJD#\r\n")
        cases = [
            ("help", [cli, "--help"], None, "stdout"),
            ("unknown option", [cli, "--no-such-option"], None, "stderr"),
            ("short option", [cli, "-Z"], None, "stderr"),
            ("argument refused", [cli, "--help=x"], None, "stderr"),
            ("extra operand", [cli, "encode", text, os.path.join(folder, "o"), "x"], None, "stderr"),
            ("both commands", [cli, "-e", "-d", text], None, "stderr"),
            ("strict and garbage", [cli, "-d", "--strict", "-i", text], None, "stderr"),
            ("missing input", [cli, "encode", missing, os.path.join(folder, "o")], None, "stderr"),
            ("missing folder", [cli, "encode", text, os.path.join(missing, "o")], None, "stderr"),
            ("skipped bytes", [cli, "decode", text, os.path.join(folder, "d")], None, "stderr"),
            ("not Base64", [cli, "decode", "--strict", text, os.path.join(folder, "s")], None,
             "stderr"),
            ("skipped on standard input", [cli, "decode", "-", os.path.join(folder, "e")],
             b"QUJD#\r\n", "stderr"),
            ("trace help", [trace, "--help"], None, "stdout"),
            ("trace usage", [trace, "extra"], None, "stderr"),
        ]
        for name, command, given, stream in cases:
            run = subprocess.run(command, input=given or b"", capture_output=True, env=env,
                                 timeout=30)
            output = (run.stdout if stream == "stdout" else run.stderr).decode("utf-8")
            program = os.path.basename(command[0])
            bad = unmarked(output, program)
            if not output.strip() or bad:
                failures += 1
                print(f"{name}: unmarked: {bad or 'no message at all'}\n{output}")
        failures += progress_line(cli, env, folder)
    if failures == 0:
        print("every message is marked")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
