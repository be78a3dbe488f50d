// The page's controls over the program compiled to WebAssembly (tavrel.js, page.cpp):
// the seven groups from the choice table, Start, Stop, the pace, the counters, the
// seed and the log. Rounds are played one per call, scheduled by the browser, so the
// page never blocks; the address takes the runner's options (?seed=7&dims=2).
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
const FrameBudgetMs = 12;

const $ = (id) => document.getElementById(id);

TavrelModule().then((module) => {
  const api = {
    groups: module.cwrap('TavrelChoiceGroups', 'string', []),
    readOptions: module.cwrap('TavrelReadOptions', 'string', ['string']),
    setChoice: module.cwrap('TavrelSetChoice', null, ['number', 'number']),
    setSeed: module.cwrap('TavrelSetSeed', null, ['number', 'number']),
    openingPicture: module.cwrap('TavrelOpeningPicture', 'number', []),
    start: module.cwrap('TavrelStart', 'number', []),
    playRound: module.cwrap('TavrelPlayRound', 'number', []),
    stop: module.cwrap('TavrelStop', null, []),
    takeLog: module.cwrap('TavrelTakeLog', 'string', []),
    round: module.cwrap('TavrelRound', 'number', []),
    position: module.cwrap('TavrelPosition', 'number', []),
    mapPixels: module.cwrap('TavrelMapPixels', 'number', []),
    chartPixels: module.cwrap('TavrelChartPixels', 'number', []),
    fingerprint: module.cwrap('TavrelFingerprint', 'string', []),
  };

  const boxes = [
    [$('map').getContext('2d'), api.mapPixels],
    [$('chart').getContext('2d'), api.chartPixels],
  ];
  const radios = [];
  let running = false;
  let timer = null;
  let roundStart = 0;

  function showPictures() {
    for (const [context, pixels] of boxes) {
      const { width, height } = context.canvas;
      const bytes = module.HEAPU8.slice(pixels(), pixels() + width * height * 4);
      context.putImageData(new ImageData(new Uint8ClampedArray(bytes.buffer), width, height), 0, 0);
    }
  }

  function showCounters() {
    const round = api.round();
    const position = api.position();
    if (round > 0) $('round').value = round;
    if (position > 0) $('position').value = position;
    const lines = api.takeLog();
    if (lines) {
      const log = $('log');
      log.textContent += lines;
      log.scrollTop = log.scrollHeight;
    }
  }

  function showSeed(seed) {
    $('seed').textContent = seed;
    const again = `?seed=${seed} draws it again`;
    $('seedbox').title = `The last population was drawn from seed ${seed}; ${again}`;
    $('start').title = `Start a run (last set-up: seed ${seed}; ${again})`;
  }

  function setRunning(on) {
    running = on;
    document.body.dataset.state = on ? 'running' : 'idle';
    for (const radio of radios) radio.disabled = on;
    $('start').disabled = on;
    $('stop').disabled = !on;
  }

  function finish() {
    timer = null;
    showPictures();
    showCounters();
    $('fingerprint').textContent = api.fingerprint();
    setRunning(false);
  }

  function tick() {
    timer = null;
    const roundTime = PaceSteps[Number($('pace').value)][1];
    let going;
    if (roundTime === 0) {
      const until = performance.now() + FrameBudgetMs;
      do going = api.playRound(); while (going && performance.now() < until);
    } else {
      roundStart = performance.now();
      going = api.playRound();
    }
    if (!going) return finish();
    showPictures();
    showCounters();
    const wait = roundTime === 0 ? 0 : Math.max(0, roundStart + roundTime - performance.now());
    timer = setTimeout(tick, wait);
  }

  function start() {
    if (running) return;
    $('log').textContent = '';
    setRunning(true);
    showSeed(api.start());
    showPictures();
    showCounters();
    timer = setTimeout(tick, 0);
  }

  // The wait before a round belongs to that round: a stop asked for while waiting
  // plays it at once and ends the run after it, with the closing report.
  function stop() {
    if (!running) return;
    api.stop();
    if (timer !== null) {
      clearTimeout(timer);
      timer = setTimeout(tick, 0);
    }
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
        radio.addEventListener('change', () => api.setChoice(g, i));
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

  // The address's options as the runner's command line: "--dims=2", "--seed=7".
  const args = [];
  for (const [name, value] of new URLSearchParams(location.search))
    args.push(value === '' ? `--${name}` : `--${name}=${value}`);
  const options = JSON.parse(api.readOptions(args.join('\n')));
  const groups = JSON.parse(api.groups());
  let selected = groups.map((group) => group.opening);
  if (options.error) {
    $('message').textContent = `${options.error}; the page keeps the opening choices`;
  } else {
    selected = options.choices;
    if (options.seed !== null) api.setSeed(1, options.seed);
  }
  buildGroups(groups, selected);

  $('pace').title = PaceSteps[0][0];
  $('pace').addEventListener('input', () => { $('pace').title = PaceSteps[Number($('pace').value)][0]; });
  $('start').addEventListener('click', start);
  $('stop').addEventListener('click', stop);
  document.addEventListener('keydown', (event) => { if (event.key === 'Escape') stop(); });

  showSeed(api.openingPicture());
  showPictures();
  setRunning(false);
  document.body.dataset.ready = 'yes';
});
