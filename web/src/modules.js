// The two plug-in modules, as emscripten factories that the build put in the page. Each call
// makes a fresh instance: a new stage starts with the plug-in's state as at load.
export function moduleFactories() {
  const names = globalThis.FX_MODULE_FACTORIES;
  if (!names) throw new Error('the plug-in modules are missing from the page');
  const make = (plugin) => () => {
    const factory = globalThis[names[plugin]];
    if (typeof factory !== 'function') throw new Error(`the ${plugin} module is missing from the page`);
    return factory({ print: () => {}, printErr: () => {} });
  };
  return { fallpetal: make('fallpetal'), agedfilm: make('agedfilm') };
}
