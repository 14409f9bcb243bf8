// Picture names as the page hands them to the plug-ins and writes them into a scene.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pictureName } from '../src/pictures.js';

test('own picture names never read as a number, a colour, a built-in or two values', () => {
  const cases = [
    ['petal.png', 'petal.png'],
    ['12', 'picture-12'],
    ['-3', 'picture--3'],
    ['', 'picture-unnamed'],
    ['a,b.png', 'a_b.png'],
    ['#fff.png', '_fff.png'],
    ['builtin:dust', 'own-dust'],
    ['dir/leaf.bmp', 'dir_leaf.bmp'],
    ['12.png', '12.png'],
  ];
  for (const [file, name] of cases) assert.equal(pictureName(file), name, file);
});
