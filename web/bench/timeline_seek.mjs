// How fast the stage reaches a tick of a long timeline and shows an edit made there: a go to
// the tick from tick 0 (the stage runs on), a go one tick back (the stage runs anew from 0),
// a film change and a petal change at the tick, each timed from the call to the frame
// painted; beside them the same run made with every paint done for real, as the page reached
// a tick before the state-only advance.

// Runs in the page: answers the figures for a timeline of `seconds` at its rate.
export async function measureSeek({ seconds }) {
  const { app, view } = globalThis.studio;
  if (app.playing) view.togglePlay();
  await app.busy;
  const rate = app.settings.rate;
  const last = seconds * rate;
  // A cue every 5 seconds for each plug-in, the looks alternating.
  const cues = app.settings.cues.filter((c) => c.tick === 0);
  for (let t = 5 * rate, k = 0; t <= last; t += 5 * rate, k++) {
    cues.push({ tick: t, plugin: 'agedfilm', text: k % 2 ? 's,3,12,10,200,300,10' : 's,1,4,2,60,120,10' });
    cues.push({ tick: t, plugin: 'fallpetal', text: k % 2 ? 's,1,2,1,14,3' : 's,6,3,-2,10,2' });
  }
  await app.timeline.edit(() => cues);
  await app.goTo(0);
  const painted = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  const timed = async (work) => {
    const t0 = performance.now();
    await work();
    await painted();
    return performance.now() - t0;
  };
  const out = { ticks: last };
  out.forward = await timed(() => app.goTo(last));
  out.back = await timed(() => app.goTo(last - 1));
  out.film = await timed(() => app.change((s) => { s.agedfilm.s[1] = s.agedfilm.s[1] === 12 ? 13 : 12; }));
  out.petal = await timed(() => app.change((s) => { s.fallpetal.s[2] = s.fallpetal.s[2] === 1 ? 2 : 1; }));
  // The same stage run to the tick with every paint of agedfilm made for real.
  const { Stage } = globalThis.studio.classes;
  const stage = new Stage(app.factories);
  await stage.build(app.settings, app.pictures);
  for (const face of stage.faces) face.drawStateOnly = face.draw;
  const t0 = performance.now();
  await stage.runTo(last - 1, { sliceMs: 1e9 });
  out.realPaints = performance.now() - t0;
  return out;
}
