// Which pasted lines are taken as commands: the shapes scripts write them in, and the lines
// that only look like commands.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { commandOfLine, commandLines, MAX_PASTE_LINES } from '../src/paste_lines.js';

test('a line naming a plug-in in a common script shape is taken', () => {
  const cases = [
    ['fallpetal: s,4,2,1,14,3', 'fallpetal', 's,4,2,1,14,3'],
    ['agedfilm s,-1', 'agedfilm', 's,-1'],
    ['at 0 fallpetal f', 'fallpetal', 'f'],
    ['send fallpetal.dll i,petal.bmp,8,petal.bmp,8', 'fallpetal', 'i,petal.bmp,8,petal.bmp,8'],
    ['  AgedFilm.DLL:   s,1,3,2,25,50,10   ', 'agedfilm', 's,1,3,2,25,50,10'],
    ['[plugin name="fallpetal" cmd="s,12,2,1,10,4"]', 'fallpetal', 's,12,2,1,10,4'],
    ["<fx arg='s,2,8,6,150,300,10' name='agedfilm.dll'/>", 'agedfilm', 's,2,8,6,150,300,10'],
    ['@plugin_message name="fallpetal" text="e" wait=true', 'fallpetal', 'e'],
    ['plugin("fallpetal", "t,1,0,0,0,0");', 'fallpetal', 't,1,0,0,0,0'],
    ["SendPluginMessage 'agedfilm', 's,3,12,10,200,300,10'", 'agedfilm', 's,3,12,10,200,300,10'],
    // A command with blanks in it, as the plug-in reads it: "s,1, 2" stays as written.
    ['fallpetal s,1, 2', 'fallpetal', 's,1, 2'],
  ];
  for (const [line, plugin, command] of cases) {
    assert.deepEqual([commandOfLine(line).plugin, commandOfLine(line).command], [plugin, command], line);
  }
});

test('lines that are not commands for a plug-in are left out, with the reason', () => {
  const cases = [
    ['x = 5', /names neither plug-in/],
    ['e = mc2', /names neither plug-in/],
    ['p = 0 ; pause flag', /names neither plug-in/],
    ['i think the petals look nice', /names neither plug-in/],
    ['s,4,2,1,14,3', /names neither plug-in/],
    ['the fallpetal effect is nice', /“effect” is no command of fallpetal/],
    ['load plug-in fallpetal', /names a plug-in but holds no command/],
    ['plugin agedfilm.dll 0', /no command for agedfilm/],
    ['agedfilm f', /agedfilm has no command “f”/],
    ['fallpetal S,4,2,1,14,3', /fallpetal has no command “S”/],
    ['fallpetal q,1', /fallpetal has no command “q”/],
    ['myfallpetal s,1,2', /names a plug-in but holds no command/],
    ['[plugin name="glitter" cmd="s,1"]', /names neither plug-in/],
  ];
  for (const [line, why] of cases) {
    const found = commandOfLine(line);
    assert.ok(found.why, `${line}: left out`);
    assert.match(found.why, why, line);
  }
});

test('a block lists every line it leaves out by number; blocks too big are refused whole', () => {
  const { taken, ignored } = commandLines('x = 5\n\nfallpetal f\r\ne = mc2\nagedfilm s,-1');
  assert.deepEqual(taken.map((t) => [t.line, t.plugin, t.command]), [[3, 'fallpetal', 'f'], [5, 'agedfilm', 's,-1']]);
  assert.deepEqual(ignored.map((i) => [i.line, i.text]), [[1, 'x = 5'], [4, 'e = mc2']]);
  assert.throws(() => commandLines('fallpetal f\n'.repeat(MAX_PASTE_LINES)), /lines, more than a script section/);
  assert.throws(() => commandLines('a'.repeat(1024 * 1024)), /1024 KB, more than a script section/);
});
