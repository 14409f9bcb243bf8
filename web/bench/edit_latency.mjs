// How fast a change made while paused shows at a late tick, and how long the page makes input
// wait meanwhile. At each tick: a petal change (fallpetal run again, agedfilm kept), a film
// change (agedfilm run again, fallpetal kept) and a change of both, each timed from the change
// to the frame painted; beside them the old way, every tick run and drawn from 0 in one go,
// as the baseline. Input waits are the lateness of a probe task queued every 5 ms.

// Runs in the page: answers the figures for one tick.
export async function measureEdits({ tick, baseline }) {
  const { app, view } = globalThis.studio;
  if (app.playing) view.togglePlay();
  await app.busy;
  while (app.stage.tick < tick) app.tickOnce();
  view.render();
  const painted = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  const probe = () => {
    let worst = 0;
    let stop = false;
    let expected = performance.now() + 5;
    const next = () => {
      if (stop) return;
      worst = Math.max(worst, performance.now() - expected);
      expected = performance.now() + 5;
      setTimeout(next, 5);
    };
    setTimeout(next, 5);
    return () => { stop = true; return worst; };
  };
  const timed = async (mutate) => {
    const end = probe();
    const t0 = performance.now();
    await app.change(mutate);
    await painted();
    const ms = performance.now() - t0;
    return { ms, wait: end() };
  };
  const out = { tick: app.stage.tick };
  out.petal = await timed((s) => { s.fallpetal.s[2] = s.fallpetal.s[2] === 1 ? 2 : 1; });
  out.film = await timed((s) => { s.agedfilm.s[1] = s.agedfilm.s[1] === 12 ? 13 : 12; });
  out.both = await timed((s) => {
    s.fallpetal.s[2] = s.fallpetal.s[2] === 1 ? 2 : 1;
    s.agedfilm.s[1] = s.agedfilm.s[1] === 12 ? 13 : 12;
  });
  if (baseline) {
    // The old way: a new stage stepped and drawn tick by tick from 0, without a pause.
    const { Stage } = globalThis.studio.classes;
    const t0 = performance.now();
    const stage = new Stage(app.factories);
    await stage.build(app.settings, app.pictures);
    for (let t = 0; t <= tick; t++) stage.step();
    out.straight = performance.now() - t0;
  }
  return out;
}
