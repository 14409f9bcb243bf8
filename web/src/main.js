// Starts the studio: the view, the app over the two modules, and the settings of the address.
import { App } from './app.js';
import { View } from './ui/view.js';
import { moduleFactories } from './modules.js';
import { Stage } from './stage.js';

async function main() {
  const view = new View(document.getElementById('studio'));
  const app = new App(moduleFactories(), view);
  view.attach(app);
  globalThis.studio = { app, view, classes: { Stage } };  // for the browser tests and the benchmark
  try {
    await app.start(location.hash);
  } catch (e) {
    view.message(`the studio could not start: ${e.message}`, 'error');
    throw e;
  }
  view.refresh();
  // The page opens playing, unless the browser asks for reduced motion.
  if (!matchMedia('(prefers-reduced-motion: reduce)').matches) view.togglePlay();
  document.body.dataset.ready = 'true';
  window.addEventListener('hashchange', () => app.followAddress(location.hash));
}

main();
