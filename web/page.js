// The page's controls over the program compiled to WebAssembly (tavrel.js, page.cpp):
// the seven groups from the choice table, Start, Stop, the pace, the counters, the
// seed and the log; below them the strip that looks back at the last run (the round
// slider, Replay, the saves) and the link that plays the run shown again. Rounds are
// played one per call, scheduled by the browser, so the page never blocks; the address
// takes the runner's options (?seed=7&dims=2).
// The workbench beside them, as the window's: the world's settings, the seed and the
// fixed share typed (read as typed by the program's settings table, its message under
// the edits), the
// monitors of the round shown and how the last run ended, and the map's click tool:
// Inspect explains the agent's decision, a strategy or Fix / Unfix paints the
// population shown between runs, from which the next Start plays.
'use strict';

// The window's pace control: round time in ms, 0 the fastest.
const PaceSteps = [
  ['Watching pace: about a quarter of a second per round', 250],
  ['About a tenth of a second per round', 100],
  ['About 40 ms per round', 40],
  ['About 10 ms per round', 10],
  ['Fastest: no waiting; the screen shows the latest state', 0],
];
// At the fastest pace, rounds are played for this long before the page is shown.
const FrameBudgetMs = 16;
// The slider's Page Up / Page Down, in rounds, as the window's.
const PageRounds = 10;
// A movie frame per round, held as long as the runner's, the last one 2 s.
const MovieFrameMs = 250;
const MovieLastFrameMs = 2000;

const $ = (id) => document.getElementById(id);

// A fresh seed 0 .. 4294967295 from the browser's cryptographic generator.
function drawSeed() {
  return crypto.getRandomValues(new Uint32Array(1))[0];
}

// Hands bytes to the browser as a download named name.
function download(blob, name) {
  const url = URL.createObjectURL(blob);
  const anchor = document.createElement('a');
  anchor.href = url;
  anchor.download = name;
  document.body.append(anchor);
  anchor.click();
  anchor.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// PNG text chunks ("tEXt", keyword NUL text) put in front of the image data, so that a
// saved picture tells its seed and choices as the window's and the runner's do.
const CrcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = CrcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function textChunk(keyword, text) {
  const data = new TextEncoder().encode(`${keyword}\0${text}`);
  const chunk = new Uint8Array(12 + data.length);
  const view = new DataView(chunk.buffer);
  view.setUint32(0, data.length);
  chunk.set(new TextEncoder().encode('tEXt'), 4);
  chunk.set(data, 8);
  view.setUint32(8 + data.length, crc32(chunk.subarray(4, 8 + data.length)));
  return chunk;
}

async function pngWithText(blob, fields) {
  const png = new Uint8Array(await blob.arrayBuffer());
  // The signature (8 bytes) and IHDR (13 bytes of data in 25) stay first.
  const headerEnd = 8 + 25;
  return new Blob([png.subarray(0, headerEnd), ...fields.map(([key, value]) => textChunk(key, value)),
    png.subarray(headerEnd)], { type: 'image/png' });
}

TavrelModule().then((module) => {
  const api = {
    groups: module.cwrap('TavrelChoiceGroups', 'string', []),
    readOptions: module.cwrap('TavrelReadOptions', 'string', ['string']),
    setChoice: module.cwrap('TavrelSetChoice', null, ['number', 'number']),
    setSeed: module.cwrap('TavrelSetSeed', null, ['number', 'number']),
    openingPicture: module.cwrap('TavrelOpeningPicture', 'number', []),
    start: module.cwrap('TavrelStart', 'number', []),
    playRound: module.cwrap('TavrelPlayRound', 'number', []),
    playFor: module.cwrap('TavrelPlayFor', 'number', ['number']),
    stop: module.cwrap('TavrelStop', null, []),
    takeLog: module.cwrap('TavrelTakeLog', 'string', []),
    round: module.cwrap('TavrelRound', 'number', []),
    position: module.cwrap('TavrelPosition', 'number', []),
    mapPixels: module.cwrap('TavrelMapPixels', 'number', []),
    chartPixels: module.cwrap('TavrelChartPixels', 'number', []),
    fingerprint: module.cwrap('TavrelFingerprint', 'string', []),
    recordedLastRound: module.cwrap('TavrelRecordedLastRound', 'number', []),
    showRecordedRound: module.cwrap('TavrelShowRecordedRound', 'number', ['number']),
    runShown: module.cwrap('TavrelRunShown', 'string', []),
    recordedFile: module.cwrap('TavrelRecordedFile', 'string', ['number']),
    startProblem: module.cwrap('TavrelStartProblem', 'string', []),
    typedTexts: module.cwrap('TavrelTypedTexts', 'string', []),
    typeSettings: module.cwrap('TavrelTypeSettings', 'string',
      ['string', 'string', 'string', 'string', 'string', 'string']),
    strategyCount: module.cwrap('TavrelStrategyCount', 'number', []),
    strategyColour: module.cwrap('TavrelStrategyColour', 'number', ['number']),
    inspectAt: module.cwrap('TavrelInspectAt', 'number', ['number', 'number']),
    decisionJson: module.cwrap('TavrelDecisionJson', 'string', []),
    paint: module.cwrap('TavrelPaint', 'number', ['number', 'number', 'number']),
    paintEnd: module.cwrap('TavrelPaintEnd', null, []),
    clearPainting: module.cwrap('TavrelClearPainting', null, []),
    paintState: module.cwrap('TavrelPaintState', 'string', []),
    monitors: module.cwrap('TavrelMonitors', 'string', []),
    endLine: module.cwrap('TavrelEndLine', 'string', []),
    monitorPixels: module.cwrap('TavrelMonitorPixels', 'number', []),
    decisionPixels: module.cwrap('TavrelDecisionPixels', 'number', []),
  };

  const boxes = [
    [$('map').getContext('2d'), api.mapPixels],
    [$('chart').getContext('2d'), api.chartPixels],
    [$('monitors').getContext('2d'), api.monitorPixels],
    [$('decision').getContext('2d'), api.decisionPixels],
  ];
  const settingEdits = ['size', 'radius', 'noise', 'seed-edit', 'fixed-share', 'fixed-strategy'].map((id) => $(id));
  const Title = $('title').textContent;
  // The settings typed do not read: Start waits until they do.
  let settingsProblem = null;
  // No run played yet: the first Start plays the opening population shown, from its seed.
  let played = false;
  let openingSeed = 0;
  const radios = [];
  const scrub = $('scrub');
  // 'idle', 'running' (a run plays), 'replaying' (the record plays, for Replay or a movie).
  let state = 'idle';
  // The step waited for: a function that cancels it, or null.
  let timer = null;
  // The next step after wait ms. A wait of 0 comes through a message: the browser holds
  // a zero setTimeout nested in others back for 4 ms or more, a fifth of a frame at the
  // fastest pace.
  const channel = new MessageChannel();
  let soon = null;
  channel.port1.onmessage = () => {
    const step = soon;
    soon = null;
    if (step) step();
  };
  function after(step, wait) {
    if (wait > 0) {
      const id = setTimeout(step, wait);
      return () => clearTimeout(id);
    }
    soon = step;
    channel.port2.postMessage(0);
    return () => { if (soon === step) soon = null; };
  }
  let roundStart = 0;
  // The seed of every set-up when the address gives one; otherwise each draws its own.
  let fixedSeed = null;
  // The replay under way: the round shown last and what follows its end.
  let replay = null;

  function showPictures() {
    for (const [context, pixels] of boxes) {
      const { width, height } = context.canvas;
      const bytes = module.HEAPU8.slice(pixels(), pixels() + width * height * 4);
      context.putImageData(new ImageData(new Uint8ClampedArray(bytes.buffer), width, height), 0, 0);
    }
    showWorkbench();
  }

  // The monitors' and the decision's figures as text beside their boxes (for reading
  // aloud, and kept whole in data-figures), how the last run ended, and the painting.
  function showWorkbench() {
    const figures = JSON.parse(api.monitors());
    const monitors = $('monitors');
    monitors.dataset.figures = JSON.stringify(figures);
    monitors.setAttribute('aria-label', `Round ${figures.round}: ${figures.counts.map((count, s) =>
      `strategy ${s + 1} ${count} (${figures.shares[s]})`).join(', ')}; entropy ${figures.entropy}; clusters ${
      figures.clusters}; largest ${figures.largest} (${figures.largestShare}); interface ${figures.interface}`);
    $('end-line').textContent = api.endLine();
    const decision = api.decisionJson();
    $('decision-json').textContent = decision;
    $('decision').setAttribute('aria-label', decision ? `Decision explained: ${decision}` : 'Click a cell of the map');
    const paint = JSON.parse(api.paintState());
    const problem = paint.painting ? api.startProblem() : '';
    $('paint-note').textContent = paint.painting
      ? `Painted from ${paint.round === 0 && api.recordedLastRound() < 0 ? 'the opening population' : `round ${paint.round}`}: ${
        paint.changed} agents changed, ${paint.fixed} fixed; ${problem || `Start plays from it (SHA-256 ${paint.sha256})`}`
      : '';
    $('paint-note').dataset.sha256 = paint.painting ? paint.sha256 : '';
    $('clear-paint').disabled = state !== 'idle' || !paint.painting;
  }

  function showCounters() {
    const round = api.round();
    const position = api.position();
    if (round > 0) $('round').value = round;
    if (position > 0) $('position').value = position;
    const lines = api.takeLog();
    if (lines) {
      const log = $('log');
      log.append(lines);
      log.scrollTop = log.scrollHeight;
    }
  }

  // The hints name the address that draws the population again, every setting that is
  // not the default among its options.
  function showSeed(seed) {
    $('seed').textContent = seed;
    const again = `?${new URLSearchParams([['seed', String(seed)], ...runShown().options.filter(([name]) =>
      !name.startsWith('initial') && !name.startsWith('fixed'))])} draws it again`;
    $('seedbox').title = `The last population was drawn from seed ${seed}; ${again}`;
    $('start').title = `Start a run (last set-up: seed ${seed}; ${again})`;
  }

  // The run shown: its seed and its options in their canonical text.
  const runShown = () => JSON.parse(api.runShown());

  // A run from a painting has no address that plays it again (the page reads no
  // files): its link is hidden, and the runner's command names the files the page saves.
  function showLink() {
    const shown = runShown();
    const query = new URLSearchParams([['seed', String(shown.seed)], ...shown.options]);
    $('link').href = `${location.origin}${location.pathname}?${query}`;
    const painted = shown.options.some(([name]) => name === 'initial');
    $('link').hidden = painted;
    $('copy-link').hidden = painted;
    $('command').textContent = shown.command;
  }

  // The slider: during a run it follows the round and cannot be moved; once the run
  // has ended it takes any round of the record.
  function setScrub(last, value, movable) {
    scrub.max = String(Math.max(last, 0));
    scrub.value = String(value);
    scrub.disabled = !movable;
    $('scrub-round').value = last < 0 ? '' : String(value);
  }

  function updateControls() {
    const busy = state !== 'idle';
    const recorded = api.recordedLastRound() >= 0;
    document.body.dataset.state = state;
    for (const radio of radios) radio.disabled = busy;
    for (const edit of settingEdits) edit.disabled = busy;
    for (const tool of document.querySelectorAll('input[name="tool"]')) tool.disabled = busy;
    const painting = JSON.parse(api.paintState()).painting;
    $('start').disabled = busy || settingsProblem !== null || api.startProblem() !== '';
    $('save-fixed').disabled = busy || !recorded || api.recordedFile(2) === '';
    $('clear-paint').disabled = busy || !painting;
    $('stop').disabled = !busy;
    $('replay').disabled = busy || !recorded;
    // A painting is no run's population: the picture waits for the run played from it.
    $('save-picture').disabled = busy || painting;
    for (const id of ['save-csv', 'save-history', 'save-movie']) $(id).disabled = busy || !recorded;
    scrub.disabled = busy || !recorded;
  }

  // A set-up's seed: the one typed (or the address's), the opening population's for the
  // first run, or a fresh one.
  function chooseSeed() {
    api.setSeed(1, fixedSeed ?? (played ? drawSeed() : openingSeed));
  }

  // A fresh opening population, drawn from the seed typed or a fresh one.
  function showOpening() {
    api.setSeed(1, fixedSeed ?? drawSeed());
    openingSeed = api.openingPicture() >>> 0;
    showSeed(openingSeed);
    showPictures();
    showLink();
  }

  function finish() {
    timer = null;
    showPictures();
    showCounters();
    $('fingerprint').textContent = api.fingerprint();
    const last = api.recordedLastRound();
    setScrub(last, last, true);
    state = 'idle';
    updateControls();
    showLink();
  }

  function tick() {
    timer = null;
    const roundTime = PaceSteps[Number($('pace').value)][1];
    let going;
    if (roundTime === 0) {
      going = api.playFor(FrameBudgetMs);
    } else {
      roundStart = performance.now();
      going = api.playRound();
    }
    if (!going) return finish();
    showPictures();
    showCounters();
    setScrub(api.round(), api.round(), false);
    const wait = roundTime === 0 ? 0 : Math.max(0, roundStart + roundTime - performance.now());
    timer = after(tick, wait);
  }

  function start() {
    if (state !== 'idle' || settingsProblem !== null) return;
    if (api.startProblem()) return;
    $('log').textContent = '';
    $('round').value = '';
    $('position').value = '';
    state = 'running';
    chooseSeed();
    played = true;
    showSeed(api.start() >>> 0);
    setScrub(0, 0, false);
    updateControls();
    showLink();
    showPictures();
    showCounters();
    timer = after(tick, 0);
  }

  // Shows round k of the record, as the window's strip does.
  function showRecorded(k) {
    if (!api.showRecordedRound(k)) return;
    showPictures();
    $('round').value = k;
    $('scrub-round').value = String(k);
  }

  // Plays the record from round 0: frameTime() gives the wait after each round shown,
  // onFrame(k) is called once round k is on the page; ended(completed) follows the last
  // round or a Stop.
  function startReplay(frameTime, onFrame, ended) {
    state = 'replaying';
    replay = { shown: -1, last: api.recordedLastRound(), frameTime, onFrame, ended };
    updateControls();
    replayStep();
  }

  function replayStep() {
    timer = null;
    const r = replay;
    const wait = r.frameTime(r.shown + 1);
    const until = performance.now() + (wait === 0 ? FrameBudgetMs : 0);
    do {
      api.showRecordedRound(++r.shown);
    } while (wait === 0 && !r.onFrame && r.shown < r.last && performance.now() < until);
    showPictures();
    $('round').value = r.shown;
    setScrub(r.last, r.shown, false);
    if (r.onFrame) r.onFrame(r.shown);
    if (r.shown >= r.last) {
      timer = after(() => endReplay(true), r.onFrame ? r.frameTime(r.shown) : 0);
      return;
    }
    timer = after(replayStep, wait);
  }

  function endReplay(completed) {
    if (timer !== null) timer();
    timer = null;
    const r = replay;
    replay = null;
    state = 'idle';
    setScrub(r.last, Math.max(r.shown, 0), true);
    updateControls();
    r.ended(completed);
  }

  // The wait before a round belongs to that round: a stop asked for while waiting
  // plays it at once and ends the run after it, with the closing report. A replay
  // ends at the round shown.
  function stop() {
    if (state === 'replaying') return endReplay(false);
    if (state !== 'running') return;
    api.stop();
    if (timer !== null) {
      timer();
      timer = after(tick, 0);
    }
  }

  function replayAtPace() {
    if (state !== 'idle' || api.recordedLastRound() < 0) return;
    startReplay(() => PaceSteps[Number($('pace').value)][1], null, () => {});
  }

  function scrubTo(k) {
    if (state !== 'idle' || scrub.disabled) return;
    const last = Number(scrub.max);
    const round = Math.min(Math.max(k, 0), last);
    scrub.value = String(round);
    showRecorded(round);
  }

  // The keys as the window's round control takes them.
  function scrubKey(event) {
    const now = Number(scrub.value);
    const to = {
      ArrowLeft: now - 1, ArrowDown: now - 1, ArrowRight: now + 1, ArrowUp: now + 1,
      PageUp: now + PageRounds, PageDown: now - PageRounds, Home: 0, End: Number(scrub.max),
    }[event.key];
    if (to === undefined) return;
    event.preventDefault();
    scrubTo(to);
  }

  const fileStem = () => `tavrel-seed${runShown().seed}`;

  // The map with the chart to its right on white, as the window's picture and movie frames.
  function windowPicture(canvas) {
    const [map, chart] = [$('map'), $('chart')];
    const [width, height] = [map.width + chart.width, Math.max(map.height, chart.height)];
    if (canvas.width !== width || canvas.height !== height) [canvas.width, canvas.height] = [width, height];
    const context = canvas.getContext('2d');
    context.fillStyle = '#fff';
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.drawImage(map, 0, 0);
    context.drawImage(chart, map.width, 0);
    return canvas;
  }

  function savePicture() {
    if (state !== 'idle' || JSON.parse(api.paintState()).painting) return;
    const shown = runShown();
    const fields = [['seed', String(shown.seed)], ...shown.options, ['Software', 'tavrel']];
    const name = `${fileStem()}.png`;
    windowPicture(document.createElement('canvas')).toBlob(async (blob) => {
      if (!blob) return say(`${name} could not be made`);
      download(await pngWithText(blob, fields), name);
    }, 'image/png');
  }

  function saveRecordedFile(which, suffix) {
    if (state !== 'idle' || api.recordedLastRound() < 0) return;
    download(new Blob([api.recordedFile(which)], { type: 'text/csv' }), `${fileStem()}${suffix}.csv`);
  }

  // The fixed agents of a run from a painting, under the name its records give them.
  function saveFixed() {
    if (state !== 'idle' || api.recordedLastRound() < 0) return;
    const mask = api.recordedFile(2);
    if (mask) download(new Blob([mask], { type: 'text/plain' }), `${fileStem()}-fixed.txt`);
  }

  // The movie: the record played again frame by frame into a canvas recorded by the
  // browser's MediaRecorder, as WebM. It takes as long as the movie lasts; Stop ends
  // it without a file.
  function saveMovie() {
    if (state !== 'idle' || api.recordedLastRound() < 0) return;
    const type = ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm']
      .find((t) => window.MediaRecorder && MediaRecorder.isTypeSupported(t));
    if (!type) return say('this browser cannot record a movie (no MediaRecorder for WebM)');
    const name = `${fileStem()}.webm`;
    const canvas = windowPicture(document.createElement('canvas'));
    const stream = canvas.captureStream(0);
    const track = stream.getVideoTracks()[0];
    const recorder = new MediaRecorder(stream, { mimeType: type });
    const chunks = [];
    recorder.ondataavailable = (event) => { if (event.data.size > 0) chunks.push(event.data); };
    let keep = false;
    recorder.onstop = () => {
      track.stop();
      if (keep) download(new Blob(chunks, { type: 'video/webm' }), name);
    };
    recorder.start();
    const last = api.recordedLastRound();
    startReplay((k) => (k >= last ? MovieLastFrameMs : MovieFrameMs), () => {
      windowPicture(canvas);
      track.requestFrame();
    }, (completed) => {
      keep = completed;
      recorder.stop();
    });
  }

  async function copyLink() {
    const href = $('link').href;
    try {
      await navigator.clipboard.writeText(href);
      $('copy-link').title = 'Copied';
    } catch {
      // Without the clipboard (an address that is not https), the link is selected to copy by hand.
      const range = document.createRange();
      range.selectNodeContents($('link'));
      getSelection().removeAllRanges();
      getSelection().addRange(range);
      $('copy-link').title = 'Selected: copy it with Ctrl+C';
    }
  }

  function say(text) {
    $('message').textContent = text;
  }

  function buildGroups(groups, selected) {
    const panel = $('panel');
    groups.forEach((group, g) => {
      const box = document.createElement('fieldset');
      box.id = group.control;
      if (group.columns === 2) {
        box.classList.add('two');
        box.style.gridTemplateRows = `repeat(${Math.ceil(group.items.length / 2)}, auto)`;
      }
      const legend = document.createElement('legend');
      legend.textContent = group.caption;
      box.append(legend);
      group.items.forEach((item, i) => {
        const label = document.createElement('label');
        label.className = 'item';
        const radio = document.createElement('input');
        radio.type = 'radio';
        radio.name = group.control;
        radio.value = group.values[i];
        radio.checked = i === selected[g];
        radio.addEventListener('change', () => {
          api.setChoice(g, i);
          buildTools();
          // The strategy a fixed share is held at is read against the strategies chosen.
          settingsTyped();
          // A painting is read with the settings chosen: its monitors and decision anew.
          if (JSON.parse(api.paintState()).painting) {
            api.paintEnd();
            showPictures();
          }
          showWorkbench();
          updateControls();
          if (api.recordedLastRound() < 0) showLink();
        });
        radios.push(radio);
        label.append(radio, item);
        box.append(label);
      });
      panel.append(box);
      // A group whose value from the address is none of its items shows none selected;
      // the page plays the value that readOptions took.
      if (selected[g] >= 0) api.setChoice(g, selected[g]);
    });
  }

  // The edits read as typed: the first problem shown under them (and Start disabled), or
  // the settings taken; before the first run a new world or seed draws a new opening
  // population, the one Start will play.
  function settingsTyped() {
    if (state !== 'idle') return;
    const read = JSON.parse(api.typeSettings(...settingEdits.map((edit) => edit.value)));
    settingsProblem = read.problem;
    $('settings-note').textContent = read.problem ?? '';
    for (const edit of settingEdits) edit.setAttribute('aria-invalid', String(read.problem !== null));
    if (read.problem === null) {
      const seedChanged = read.seed !== fixedSeed;
      fixedSeed = read.seed;
      $('title').textContent = read.world ? `${Title} (${read.world})` : Title;
      if (!played && (read.changed || (seedChanged && read.seed !== null))) showOpening();
      else if (read.changed) showLink();
    }
    updateControls();
  }

  // The map's click tool: Inspect, a strategy of the settings chosen, Fix or Unfix.
  function buildTools() {
    const box = $('tools');
    const chosen = box.querySelector('input[name="tool"]:checked')?.value ?? '0';
    box.replaceChildren(box.querySelector('legend'));
    const tools = [['0', 'Inspect', 'Explains the decision of the agent clicked']];
    for (let s = 1; s <= api.strategyCount(); ++s) tools.push([String(s), String(s), `Paints strategy ${s}`]);
    tools.push(['-1', 'Fix', 'Fixes the agents painted: they keep their strategy'],
      ['-2', 'Unfix', 'Lets the agents painted decide again']);
    for (const [value, text, hint] of tools) {
      const label = document.createElement('label');
      label.className = 'item';
      label.title = hint;
      const radio = document.createElement('input');
      radio.type = 'radio';
      radio.name = 'tool';
      radio.value = value;
      radio.id = `tool${value}`;
      radio.checked = value === chosen;
      radio.disabled = state !== 'idle';
      radio.addEventListener('change', mapCursor);
      label.append(radio);
      if (Number(value) > 0) {
        const swatch = document.createElement('span');
        swatch.className = 'swatch';
        swatch.style.background = `#${api.strategyColour(Number(value)).toString(16).padStart(6, '0')}`;
        label.append(swatch);
      }
      label.append(` ${text}`);
      box.append(label);
    }
    if (!box.querySelector('input[name="tool"]:checked')) box.querySelector('#tool0').checked = true;
    mapCursor();
  }

  const tool = () => Number(document.querySelector('input[name="tool"]:checked')?.value ?? 0);
  function mapCursor() {
    $('map').className = tool() === 0 ? 'inspect' : 'paint';
  }

  // The map pixel (0 .. 399) under a pointer, however the box is scaled.
  function mapPixel(event) {
    const map = $('map');
    const box = map.getBoundingClientRect();
    return [Math.floor((event.clientX - box.left) * map.width / box.width),
      Math.floor((event.clientY - box.top) * map.height / box.height)];
  }

  // A press explains or paints; a drag paints every cell the pointer crosses, in steps
  // of a pixel, so a quick stroke leaves no gaps.
  let stroke = null;
  function mapDown(event) {
    if (state !== 'idle' || event.button !== 0) return;
    const [x, y] = mapPixel(event);
    if (tool() === 0) {
      if (api.inspectAt(x, y)) showPictures();
      return;
    }
    event.preventDefault();
    $('map').setPointerCapture(event.pointerId);
    stroke = { x, y, tool: tool() };
    api.paint(x, y, stroke.tool);
    showPictures();
  }
  function mapMove(event) {
    if (!stroke || state !== 'idle') return;
    const [x, y] = mapPixel(event);
    const steps = Math.max(Math.abs(x - stroke.x), Math.abs(y - stroke.y));
    let changed = false;
    for (let i = 1; i <= steps; ++i)
      changed = api.paint(Math.round(stroke.x + (x - stroke.x) * i / steps),
        Math.round(stroke.y + (y - stroke.y) * i / steps), stroke.tool) || changed;
    [stroke.x, stroke.y] = [x, y];
    if (changed) showPictures();
  }
  function mapUp() {
    if (!stroke) return;
    stroke = null;
    api.paintEnd();
    showPictures();
    updateControls();
  }

  // The address's options as the runner's command line: "--dims=2", "--seed=7". Where
  // the whole line is bad, each option is read on its own: the bad ones are named and
  // left out, and the others (the seed among them) are kept.
  function readAddress() {
    const args = [];
    for (const [name, value] of new URLSearchParams(location.search))
      args.push(value === '' ? `--${name}` : `--${name}=${value}`);
    const whole = JSON.parse(api.readOptions(args.join('\n')));
    if (!whole.error) return { options: whole, problems: [] };
    const problems = [];
    const kept = args.filter((arg) => {
      const alone = JSON.parse(api.readOptions(arg));
      if (alone.error) problems.push(alone.error);
      return !alone.error;
    });
    const rest = JSON.parse(api.readOptions(kept.join('\n')));
    if (rest.error) return { options: null, problems: [whole.error] };
    return { options: rest, problems };
  }

  const groups = JSON.parse(api.groups());
  const address = readAddress();
  let selected = groups.map((group) => group.opening);
  if (address.options) {
    selected = address.options.choices;
    if (address.options.seed !== null) fixedSeed = address.options.seed;
    // The radio groups cannot show the world; the title names it.
    if (address.options.world) $('title').textContent += ` (${address.options.world})`;
  }
  {
    const texts = JSON.parse(api.typedTexts());
    [$('size').value, $('radius').value, $('noise').value] = [texts.size, texts.radius, texts.noise];
    [$('fixed-share').value, $('fixed-strategy').value] = [texts.fixedShare, texts.fixedStrategy];
    $('seed-edit').value = fixedSeed === null ? '' : String(fixedSeed);
  }
  if (address.problems.length) {
    const kept = address.options ? 'the page plays the other options of the address' : 'the page keeps the opening choices';
    say(`${address.problems.join('; ')}; ${kept}`);
  }
  buildGroups(groups, selected);
  buildTools();

  $('pace').title = PaceSteps[0][0];
  $('pace').addEventListener('input', () => { $('pace').title = PaceSteps[Number($('pace').value)][0]; });
  $('start').addEventListener('click', start);
  $('stop').addEventListener('click', stop);
  $('replay').addEventListener('click', replayAtPace);
  $('save-picture').addEventListener('click', savePicture);
  $('save-csv').addEventListener('click', () => saveRecordedFile(0, ''));
  $('save-history').addEventListener('click', () => saveRecordedFile(1, '-history'));
  $('save-movie').addEventListener('click', saveMovie);
  $('copy-link').addEventListener('click', copyLink);
  $('save-fixed').addEventListener('click', saveFixed);
  $('clear-paint').addEventListener('click', () => {
    if (state !== 'idle') return;
    api.clearPainting();
    showPictures();
    updateControls();
  });
  for (const edit of settingEdits) edit.addEventListener('input', settingsTyped);
  $('map').addEventListener('pointerdown', mapDown);
  $('map').addEventListener('pointermove', mapMove);
  $('map').addEventListener('pointerup', mapUp);
  $('map').addEventListener('pointercancel', mapUp);
  scrub.addEventListener('input', () => scrubTo(Number(scrub.value)));
  scrub.addEventListener('keydown', scrubKey);
  document.addEventListener('keydown', (event) => { if (event.key === 'Escape') stop(); });

  api.setSeed(1, fixedSeed ?? drawSeed());
  openingSeed = api.openingPicture() >>> 0;
  showSeed(openingSeed);
  showPictures();
  setScrub(-1, 0, false);
  updateControls();
  showLink();
  document.body.dataset.ready = 'yes';
});
