// A pasted block's size limit counts the bytes the text takes in UTF-8, and a tag with more
// than one command attribute gives the first.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { commandLines, commandOfLine } from '../src/paste_lines.js';

test('the 512 KB limit counts UTF-8 bytes, not characters', () => {
  // 300,000 characters, 600,000 bytes: more than 512 KB (524,288 bytes).
  assert.throws(() => commandLines(`fallpetal f\n# ${'é'.repeat(300000)}`), /the pasted text is 586 KB, more than a script section \(at most 512 KB\)/);
  // Two-byte letters up to the limit exactly are read.
  const atLimit = `fallpetal f\n#${'é'.repeat((512 * 1024 - 13) / 2)}`;
  assert.equal(new TextEncoder().encode(atLimit).length, 512 * 1024 - 1);
  assert.deepEqual(commandLines(atLimit).taken.map((t) => t.command), ['f']);
  assert.throws(() => commandLines(`${atLimit}ab`), /the pasted text is 512 KB, more than a script section/);
  // A character outside the BMP counts its four bytes.
  assert.throws(() => commandLines(`fallpetal f\n${'🌸'.repeat(140000)}`), /547 KB/);
});

test('the first command attribute of a tag is the command', () => {
  const cases = [
    ['[plugin name="fallpetal" cmd="s,4,2,1,14,3" text="e"]', 's,4,2,1,14,3'],
    ["<fx text='e' name='agedfilm.dll' arg='s,-1'>", 'e'],
    ['@fx command="x" dll="fallpetal" msg="f" str="p"', 'x'],
  ];
  for (const [line, command] of cases) assert.equal(commandOfLine(line).command, command, line);
});
