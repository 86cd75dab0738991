#!/usr/bin/env python3
"""Kills the real editor (SIGKILL) at a random moment of a scripted session under Xvfb and
checks that the next start gives the text back.

For each seed: the editor opens a generated GBK page, then types, deletes, replaces every match
of a word through the replace window and saves, in an order and with pauses the seed chooses,
and is killed at a moment the seed chooses (while typing, during a replace-all or the journal's
compaction after it, during a save). Under the logging rule tivelle.recovery.info the editor
logs the length and CRC-32 of its text each time the window shows a new one, and when the text
was opened or saved. The editor is started again with the same state folder; the recovery
question is answered with 恢复 (its default button), the recovered text is saved through the
close question, and the saved file must decode to the text recovered. That text must be one the
window showed at the kill or in the two seconds before, or the one it showed just before those
two seconds; when no question comes, the file last opened or saved must be such a text.

Usage: recovery_kill.py TIVELLE [--size BYTES] SEED...
Prints one table row per seed; the exit status is 0 when every seed passed, 77 when the X
tools are missing.
"""

import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import zlib

WINDOW = r'^Tivelle网页编辑器 1\.0$'
STATE_LINE = re.compile(r'tivelle\.recovery: (shown|settled|recovered) ([0-9.]+) ([0-9]+) ([0-9a-f]{8})')
# The text the window showed this long before the kill must survive it.
KEPT_MS = 2000.0
WORDS = ['abc', 'hello', 'tivelle', 'qwerty', 'span', 'div', 'xyz']


def now_ms():
    return time.monotonic() * 1000.0


def run(*args, check=False):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                          check=check).stdout


class XSession:
    """Xvfb with a window manager, as tests/x_session.sh starts them."""

    def __init__(self, work):
        reading, writing = os.pipe()
        with open(os.path.join(work, 'xvfb.log'), 'w') as log:
            self.xvfb = subprocess.Popen(
                ['Xvfb', '-displayfd', str(writing), '-screen', '0', '1024x768x24', '-nolisten',
                 'tcp', '-ac'], pass_fds=(writing,), stdout=log, stderr=log)
        os.close(writing)
        with os.fdopen(reading) as display:
            number = display.readline().strip()
        if not number:
            raise RuntimeError('Xvfb did not start')
        os.environ['DISPLAY'] = ':' + number
        self.wm = None
        for _ in range(3):
            self.wm = subprocess.Popen(['openbox', '--sm-disable'], stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            for _ in range(300):
                if subprocess.run(['wmctrl', '-m'], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL).returncode == 0:
                    return
                if self.wm.poll() is not None:
                    break
                time.sleep(0.1)
            self.wm.kill()
            self.wm.wait()
        raise RuntimeError('the window manager did not start')

    def close(self):
        for process in (self.wm, self.xvfb):
            if process and process.poll() is None:
                process.kill()
                process.wait()


def wait_for_window(pid, pattern, tenths=100, besides=()):
    for _ in range(tenths):
        ids = run('xdotool', 'search', '--all', '--onlyvisible', '--pid', str(pid), '--name', pattern).split()
        ids = [i for i in ids if i not in besides]
        if ids:
            return ids[0]
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return None
        time.sleep(0.1)
    return None


def cpu_ticks(pid):
    with open('/proc/%d/stat' % pid) as stat:
        fields = stat.read().rsplit(')', 1)[1].split()
    return int(fields[11]) + int(fields[12])


def wait_until_idle(pid, seconds=60):
    """Waits until the process has used no CPU for half a second."""
    for _ in range(seconds * 2):
        try:
            before = cpu_ticks(pid)
            time.sleep(0.5)
            if cpu_ticks(pid) == before:
                return True
        except (FileNotFoundError, ProcessLookupError):
            return False
    return False


def key(*keys, window=None):
    args = ['xdotool']
    if window:
        args += ['windowactivate', '--sync', window]
    run(*args, 'key', '--clearmodifiers', *keys)


def type_text(text, delay=30):
    run('xdotool', 'type', '--delay', str(delay), text)


def write_page(path, size):
    head = ('<html>\r\n<head>\r\n<meta http-equiv="Content-Type" content="text/html; '
            'charset=gb2312">\r\n<title>产品报表</title>\r\n</head>\r\n<body>\r\n<table border="1">\r\n')
    row = ('<tr><td class="id">{0}</td><td><a href="detail.asp?id={0}">网页编辑器产品说明</a></td>'
           '<td>单价：{1}元</td><td>库存充足，欢迎订购。</td></tr>\r\n')
    with open(path, 'wb') as out:
        written = out.write(head.encode('gb18030'))
        number = 1
        while written < size:
            written += out.write(row.format(number, number % 997 + 3).encode('gb18030'))
            number += 1
        out.write('</table>\r\n</body>\r\n</html>\r\n'.encode('gb18030'))


class Editor:
    def __init__(self, exe, state, log_path):
        env = dict(os.environ, XDG_STATE_HOME=state, QT_LOGGING_RULES='tivelle.recovery.info=true')
        self.log_path = log_path
        self.log = open(log_path, 'w')
        self.process = subprocess.Popen([exe], env=env, stdout=self.log, stderr=self.log,
                                        cwd=os.path.dirname(state))
        self.pid = self.process.pid
        self.window = wait_for_window(self.pid, WINDOW, 200)
        if not self.window:
            raise RuntimeError('the main window did not appear')

    def states(self):
        found = []
        with open(self.log_path, errors='replace') as log:
            for line in log:
                match = STATE_LINE.search(line)
                if match:
                    found.append((match.group(1), float(match.group(2)), int(match.group(3)),
                                  match.group(4)))
        return found

    def wait_for_state(self, kind, seconds=30):
        for _ in range(seconds * 10):
            for state in self.states():
                if state[0] == kind:
                    return state
            time.sleep(0.1)
        return None

    def menu(self, downs):
        """Opens the File menu and chooses its item after so many Down keys."""
        run('xdotool', 'windowactivate', '--sync', self.window)
        run('xdotool', 'mousemove', '--window', self.window, '20', '10', 'click', '1')
        time.sleep(0.3)
        run('xdotool', 'key', *(['Down'] * downs), 'Return')

    def click_text(self):
        run('xdotool', 'windowactivate', '--sync', self.window)
        geometry = dict(line.split('=') for line in
                        run('xdotool', 'getwindowgeometry', '--shell', self.window).split())
        run('xdotool', 'mousemove', '--window', self.window, str(int(geometry['WIDTH']) // 2),
            str(int(geometry['HEIGHT']) // 2), 'click', '1')

    def kill(self):
        killed_at = now_ms()
        os.kill(self.pid, signal.SIGKILL)
        self.process.wait()
        return killed_at

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.log.close()


def open_page(editor, path):
    editor.menu(2)
    question = wait_for_window(editor.pid, '^询问$')
    if not question:
        raise RuntimeError('opening did not ask about the start-up page')
    key('alt+n', window=question)
    dialog = wait_for_window(editor.pid, '^打开$')
    if not dialog:
        raise RuntimeError('the open dialog did not show')
    run('xdotool', 'windowactivate', '--sync', dialog)
    type_text(path, 5)
    key('Return')
    if not editor.wait_for_state('settled', 60):
        raise RuntimeError('the page did not open')
    wait_until_idle(editor.pid)


def act(editor, action, rnd, saved_path):
    """One step of the session. Returns a short description."""
    if os.environ.get('TIVELLE_KILL_LOG'):
        print('  %.0f %s' % (now_ms(), action), flush=True)
    if action == 'type':
        editor.click_text()
        where = rnd.choice(['ctrl+End', 'ctrl+Home', 'Page_Down'])
        if where == 'Page_Down':
            key(*(['Page_Down'] * rnd.randint(1, 30)))
        else:
            key(where)
        word = ' '.join(rnd.choice(WORDS) for _ in range(rnd.randint(2, 6)))
        type_text(word, rnd.choice([20, 60, 120]))
        return 'typing'
    if action == 'delete':
        editor.click_text()
        key(*(['BackSpace'] * rnd.randint(1, 12)))
        return 'deleting'
    if action == 'replace':
        run('xdotool', 'windowactivate', '--sync', editor.window)
        key('ctrl+h')
        dialog = wait_for_window(editor.pid, '^替换$')
        if not dialog:
            raise RuntimeError('the replace window did not show')
        run('xdotool', 'windowactivate', '--sync', dialog)
        # xdotool types ASCII only.
        find, replacement = rnd.choice([('td', 'th'), ('class', 'klass'), ('id=', 'key='),
                                        ('</a>', '</a> ')])
        key('ctrl+a')
        type_text(find, 5)
        key('Tab', 'ctrl+a')
        type_text(replacement, 5)
        # From the replace field past the five options and two buttons to 全部替换.
        key(*(['Tab'] * 8), 'space')
        wait_until_idle(editor.pid)
        key('Escape', window=dialog)
        return 'replacing every "%s"' % find
    if action == 'save':
        editor.menu(3)
        dialog = wait_for_window(editor.pid, '^另存为$')
        if not dialog:
            raise RuntimeError('the save dialog did not show')
        run('xdotool', 'windowactivate', '--sync', dialog)
        type_text(saved_path, 5)
        key('Return')
        confirm = wait_for_window(editor.pid, '^另存为$', 30, besides=(dialog,))
        if confirm:
            key('y', window=confirm)
        wait_until_idle(editor.pid)
        return 'saving'
    raise ValueError(action)


def run_seed(exe, work, page, seed):
    rnd = random.Random(seed)
    folder = os.path.join(work, 'seed-%d' % seed)
    os.mkdir(folder)
    state = os.path.join(folder, 'state')
    saved_path = os.path.join(folder, 'saved.html')
    first = Editor(exe, state, os.path.join(folder, 'first.log'))
    step = None
    try:
        open_page(first, page)
        actions = [rnd.choice(['type', 'type', 'delete', 'replace', 'save'])
                   for _ in range(rnd.randint(2, 5))]
        kill_during = rnd.randrange(len(actions))
        kill_delay = rnd.uniform(0.0, 3.0)
        moment = ''
        for index, action in enumerate(actions):
            if index < kill_during:
                act(first, action, rnd, saved_path)
                time.sleep(rnd.uniform(0.0, 1.5))
                continue
            # The last step runs on its own thread; the kill comes when the seed says, and the
            # step may then find the program gone.
            def last_step(action=action):
                try:
                    act(first, action, rnd, saved_path)
                except Exception:
                    pass
            step = threading.Thread(target=last_step, daemon=True)
            started = now_ms()
            step.start()
            time.sleep(kill_delay)
            moment = '%.1f s into %s' % ((now_ms() - started) / 1000, action)
            break
        killed_at = first.kill()
    finally:
        first.close()
    shown = first.states()
    if step:
        step.join(5)

    second = Editor(exe, state, os.path.join(folder, 'second.log'))
    try:
        question = wait_for_window(second.pid, '^恢复未保存的内容$', 150)
        recovered = None
        journals = [name for name in os.listdir(os.path.join(state, 'tivelle', 'recovery'))
                    if name.endswith('.tvj')] if os.path.isdir(os.path.join(state, 'tivelle')) else []
        if not question and journals:
            return False, 'seed %d: a journal was left and not offered: %s' % (seed, journals)
        if question:
            key('Return', window=question)
            recovered = second.wait_for_state('recovered', 60)
            if not recovered:
                return False, 'seed %d: 恢复 gave no text back' % seed
            wait_until_idle(second.pid)
            # The recovered text, saved through the close question, must be that text.
            run('wmctrl', '-i', '-c', second.window)
            ask = wait_for_window(second.pid, '^询问$')
            key('Return', window=ask)
            dialog = wait_for_window(second.pid, '^另存为$')
            run('xdotool', 'windowactivate', '--sync', dialog)
            out = os.path.join(folder, 'recovered.html')
            type_text(out, 5)
            key('Return')
            for _ in range(200):
                if second.process.poll() is not None:
                    break
                time.sleep(0.1)
            with open(out, 'rb') as saved:
                text = saved.read().decode('gb18030').encode('utf-8')
            if (len(text), '%08x' % zlib.crc32(text)) != (recovered[2], recovered[3]):
                return False, 'seed %d: the saved file is not the recovered text' % seed
    finally:
        second.close()

    # What the window showed, and which of it had to survive.
    states = [s for s in shown if s[0] in ('shown', 'settled')]
    before = [s for s in states if s[1] <= killed_at - KEPT_MS]
    oldest_allowed = before[-1][1] if before else states[0][1]
    if recovered:
        text = (recovered[2], recovered[3])
    else:
        settled = [s for s in states if s[0] == 'settled']
        text = (settled[-1][2], settled[-1][3])
    matches = [s for s in states if (s[2], s[3]) == text and s[1] >= oldest_allowed]
    last_two_seconds = [s for s in states if s[0] == 'shown' and s[1] > killed_at - KEPT_MS]
    if not matches:
        known = [s for s in states if (s[2], s[3]) == text]
        age = '%.0f ms' % (killed_at - known[-1][1]) if known else 'never shown'
        return False, 'seed %d (%s): recovered a text shown %s before the kill' % (seed, moment, age)
    newest = matches[-1]
    lost = [s for s in last_two_seconds if s[1] > newest[1] and (s[2], s[3]) != text]
    row = '| %d | %s | %s | %d | shown %.0f ms before the kill | %d of %d |' % (
        seed, moment, 'question, 恢复' if recovered else 'no question: the saved file',
        text[0], killed_at - newest[1], len(last_two_seconds) - len(lost), len(last_two_seconds))
    return True, row


def main():
    args = sys.argv[1:]
    if not args:
        print(__doc__)
        return 2
    exe = os.path.abspath(args.pop(0))
    size = 5 << 20
    if args[:1] == ['--size']:
        size = int(args[1])
        args = args[2:]
    for tool in ('Xvfb', 'xdotool', 'openbox', 'wmctrl'):
        if not shutil.which(tool):
            print('SKIP: %s is not installed (scripts/setup.sh installs it)' % tool)
            return 77
    work = tempfile.mkdtemp(prefix='tivelle-kill-')
    session = None
    failed = False
    try:
        session = XSession(work)
        page = os.path.join(work, 'page.html')
        write_page(page, size)
        print('| seed | killed | at the next start | bytes recovered | recovered text | '
              'texts of the last 2 s kept |')
        print('|---|---|---|---|---|---|')
        for seed in args:
            ok, row = run_seed(exe, work, page, int(seed))
            print(row if ok else 'FAIL: ' + row, flush=True)
            failed = failed or not ok
    finally:
        if session:
            session.close()
        if failed and os.environ.get('TIVELLE_KILL_KEEP'):
            print('the session is kept in', work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
