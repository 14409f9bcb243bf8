// Builds the studio page: the scripts bundled by esbuild, the stylesheet and both plug-in
// modules (emscripten single-file builds) inlined into one self-contained dist/web/studio.html
// that works from a file address; index.html is the same page for `make studio`.
//   node web/build.mjs [--modules DIR] [--out DIR]
import { build } from 'esbuild';
import { readFileSync, writeFileSync, mkdirSync, existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '..');
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && args[i + 1] ? resolve(args[i + 1]) : fallback;
};
const moduleDir = option('--modules', join(root, 'build/wasm/bin'));
const outDir = option('--out', join(root, 'dist/web'));

// The emscripten factories of the two modules, as the wasm build names them.
const MODULES = {
  fallpetal: { file: 'fallpetal-single.js', factory: 'createFallpetalModule' },
  agedfilm: { file: 'agedfilm-single.js', factory: 'createAgedfilmModule' },
};

// Text inlined into a <script> element must not close it early.
const scriptSafe = (text) => text.replace(/<\/script/gi, '<\\/script').replace(/<!--/g, '<\\!--');

const bundle = await build({
  entryPoints: [join(here, 'src/main.js')], bundle: true, format: 'iife', write: false,
  minify: true, target: 'chrome110', legalComments: 'none',
});
const modules = Object.entries(MODULES).map(([name, m]) => {
  const path = join(moduleDir, m.file);
  if (!existsSync(path)) throw new Error(`${name}: ${path} is missing; build the wasm preset first`);
  return `<script>${scriptSafe(readFileSync(path, 'utf8'))}</script>`;
});
const factories = Object.fromEntries(Object.entries(MODULES).map(([name, m]) => [name, m.factory]));
const page = readFileSync(join(here, 'src/studio.html'), 'utf8')
  .replace('/*STYLE*/', () => readFileSync(join(here, 'src/studio.css'), 'utf8'))
  .replace('<!--MODULES-->', () => [`<script>globalThis.FX_MODULE_FACTORIES=${JSON.stringify(factories)};</script>`, ...modules].join('\n'))
  .replace('<!--SCRIPT-->', () => `<script>${scriptSafe(bundle.outputFiles[0].text)}</script>`);
mkdirSync(outDir, { recursive: true });
writeFileSync(join(outDir, 'studio.html'), page);
writeFileSync(join(outDir, 'index.html'), page);
console.log(`studio page: ${join(outDir, 'studio.html')} (${(page.length / 1024).toFixed(0)} KB)`);
