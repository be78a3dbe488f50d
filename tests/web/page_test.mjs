// Drives the browser page (script/web builds it) in headless Chromium: every seeded run
// of the known answers (tests/known_answers/known_answers.txt), its options given as
// the page's address options and started at the fastest pace, gives the known log line
// for line and the known final population; for a table of choice sets the page shows
// the runner's log, fingerprint, every map pixel of `tavrel --map-png` and the chart of
// `--chart-png` below its title (its texts are the browser's glyphs); Stop during a run
// ends it after that round with the closing report. Looking back: the slider at round k
// shows the grid of round k of the runner's --history, and both boxes are the runner's
// pictures of the same run ended at round k; Replay plays the record and
// Stop ends it at the round shown; the saved CSV and history are the runner's bytes,
// the picture is the boxes as shown with the run's seed, the movie a WebM of the run;
// the copied link plays the run again to the same population; drawn seeds take the
// whole 32-bit range; a bad address option is named and the others are kept. The
// workbench: the setting edits give the settings table's message for a bad text (the
// runner's for the same option) and hold Start back, and a world or a fixed share typed
// plays the runner's run; the monitors show the runner's --csv and --structure figures
// of the round shown and the end line its end rule; a click explains an agent as
// `tavrel inspect` prints it (a tie among the agents); a painted population with fixed
// agents, at the opening and at a round looked back at, plays the runner's run from the
// files the page saves, whose digests its records name. Nothing lands on the browser
// console. Prints the rounds per second of the longest run at the fastest pace.
//   node page_test.mjs --page build-web/page --tavrel build/cli/tavrel [--only REGEX]
// Skipped (exit 77) unless TAVREL_WEB_TEST is set: script/test-web builds the page first.
import { createRequire } from 'node:module';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync, existsSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join, extname, normalize } from 'node:path';
import assert from 'node:assert/strict';

if (!process.env.TAVREL_WEB_TEST) {
  console.log('skipped: script/test-web builds the page and runs this test');
  process.exit(77);
}

const require = createRequire(new URL('../../web/package.json', import.meta.url));
const { chromium } = require('playwright-core');

const option = (name) => process.argv[process.argv.indexOf(name) + 1];
const pageDir = option('--page');
// Only the checks whose names match, while working on some.
const only = process.argv.includes('--only') ? new RegExp(option('--only')) : null;
const tavrel = option('--tavrel');
assert.ok(existsSync(join(pageDir, 'index.html')), `no page in ${pageDir}: run script/web`);

// Choice sets as address options; the runner gets the same as --name value.
const Cases = [
  { name: 'TwoDimensionsHighCorr', query: 'seed=7&dims=2&dist2=high&distance-par=1&impact=sqrt&threshold=0.3&rounds=50' },
  { name: 'LongRunSquareImpact', query: 'seed=17&dims=2&dist2=low&impact=d2&distance-par=2&threshold=1.0' },
  { name: 'Group12NoDistance', query: 'seed=3&dist1=group12&distance-par=nb&impact=ru&threshold=2.5&rounds=100' },
  // Values that are none of the groups' items: those groups show no item selected.
  { name: 'FreeThresholdAndRoundLimit', query: 'seed=7&threshold=0.75&rounds=70', unselected: ['RadioGroup1', 'RadioGroup7'] },
];
const Fastest = 4;
const Watching = 0;
// Chart rows below the title and "frequency" and above "Round": lines and bands only.
const ChartRows = [32, 335];

const Types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png' };
const server = createServer((request, response) => {
  const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
  const file = join(pageDir, path === '/' ? 'index.html' : path);
  if (!existsSync(file)) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { 'Content-Type': Types[extname(file)] ?? 'application/octet-stream' });
  response.end(readFileSync(file));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const work = mkdtempSync(join(tmpdir(), 'tavrel-web-'));
const profile = mkdtempSync(join(tmpdir(), 'tavrel-chromium-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin });
const consoleProblems = [];
let failures = 0;

// The runner's log, fingerprint and pictures for the same options.
function runner(query) {
  const args = [];
  for (const [name, value] of new URLSearchParams(query)) args.push(`--${name}`, value);
  const map = join(work, 'map.png');
  const chart = join(work, 'chart.png');
  const result = spawnSync(tavrel, [...args, '--fingerprint', '--map-png', map, '--chart-png', chart],
    { encoding: 'utf8', env: { ...process.env, LC_ALL: 'C' } });
  assert.equal(result.status, 0, `${tavrel}: ${result.stderr}`);
  return {
    log: result.stdout,
    fingerprint: /fingerprint: ([0-9a-f]{16})/.exec(result.stderr)[1],
    map: readFileSync(map).toString('base64'),
    chart: readFileSync(chart).toString('base64'),
  };
}

// The runner's files for address options: its --csv and --history and the
// fingerprint, with the history's rows split into fields.
function runnerFiles(query) {
  const args = [];
  for (const [name, value] of new URLSearchParams(query)) args.push(`--${name}`, value);
  const csv = join(work, 'rounds.csv');
  const history = join(work, 'history.csv');
  const map = join(work, 'final-map.png');
  const result = spawnSync(tavrel, [...args, '--fingerprint', '--csv', csv, '--history', history, '--map-png', map],
    { encoding: 'utf8', env: { ...process.env, LC_ALL: 'C' } });
  assert.equal(result.status, 0, `${tavrel}: ${result.stderr}`);
  const historyText = readFileSync(history, 'utf8');
  return {
    fingerprint: /fingerprint: ([0-9a-f]{16})/.exec(result.stderr)[1],
    csv: readFileSync(csv),
    history: readFileSync(history),
    grids: historyText.trim().split('\n').slice(1).map((row) => row.slice(row.lastIndexOf(',') + 1)),
    map: readFileSync(map).toString('base64'),
  };
}

async function openPage(query, pace) {
  const page = await context.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') consoleProblems.push(`${message.type()}: ${message.text()}`);
  });
  page.on('pageerror', (error) => consoleProblems.push(`page error: ${error.message}`));
  await page.goto(`${origin}/?${query}`);
  await page.waitForSelector('body[data-ready="yes"]');
  await page.$eval('#pace', (input, step) => {
    input.value = String(step);
    input.dispatchEvent(new Event('input'));
  }, pace);
  return page;
}

const waitForEnd = (page) => page.waitForSelector('body[data-state="idle"]', { timeout: 120000 });

// Pixels of the canvas with the given id, and of a PNG drawn into a canvas alike, as
// lists of differing positions (at most a few) within rows [from, to).
async function pixelDifferences(page, id, png, [from, to]) {
  return page.evaluate(async ({ id, png, from, to }) => {
    const canvas = document.getElementById(id);
    const copy = new OffscreenCanvas(canvas.width, canvas.height).getContext('2d', { willReadFrequently: true });
    copy.drawImage(canvas, 0, 0);
    const shown = copy.getImageData(0, 0, canvas.width, canvas.height).data;
    const image = new Image();
    image.src = `data:image/png;base64,${png}`;
    await image.decode();
    const other = new OffscreenCanvas(canvas.width, canvas.height).getContext('2d');
    other.drawImage(image, 0, 0);
    const expected = other.getImageData(0, 0, canvas.width, canvas.height).data;
    const differences = [];
    for (let y = from; y < Math.min(to, canvas.height); ++y)
      for (let x = 0; x < canvas.width; ++x) {
        const i = 4 * (y * canvas.width + x);
        if (shown[i] !== expected[i] || shown[i + 1] !== expected[i + 1] || shown[i + 2] !== expected[i + 2])
          if (differences.push(`(${x}, ${y})`) >= 5) return differences;
      }
    return differences;
  }, { id, png, from, to });
}

async function check(name, body) {
  if (only && !only.test(name)) return;
  try {
    await body();
    console.log(`ok   ${name}`);
  } catch (error) {
    ++failures;
    console.log(`FAIL ${name}\n${error.message}`);
  }
}

// run NAME: OPTIONS, fingerprint HEX, then "| LINE" lines.
function knownRuns() {
  const text = readFileSync(new URL('../known_answers/known_answers.txt', import.meta.url), 'utf8');
  const runs = [];
  for (const line of text.split('\n')) {
    const run = /^run ([\w-]+): (.*)$/.exec(line);
    if (run) {
      const query = new URLSearchParams();
      const words = run[2].trim().split(/\s+/);
      for (let i = 0; i < words.length; i += 2) query.append(words[i].replace(/^--/, ''), words[i + 1]);
      runs.push({ name: run[1], query: query.toString(), fingerprint: '', log: '' });
    } else if (line.startsWith('fingerprint ') && runs.length) {
      runs.at(-1).fingerprint = line.slice('fingerprint '.length).trim();
    } else if (line.startsWith('| ') && runs.length) {
      runs.at(-1).log += `${line.slice(2)}\n`;
    }
  }
  return runs;
}

const showLog = (page) => page.$eval('#log', (element) => element.textContent);
const showFingerprint = (page) => page.$eval('#fingerprint', (element) => element.textContent);

for (const known of knownRuns()) {
  await check(`KnownAnswer/${known.name}`, async () => {
    const page = await openPage(known.query, Fastest);
    await page.click('#start');
    await waitForEnd(page);
    assert.equal(await showLog(page), known.log, 'the log differs from the known answer');
    assert.equal(await showFingerprint(page), known.fingerprint, 'final population');
    await page.close();
  });
}

let fastestFigure = '';
for (const { name, query, unselected = [] } of Cases) {
  await check(`SeededRunAsTheRunner/${name}`, async () => {
    const expected = runner(query);
    const page = await openPage(query, Fastest);
    const started = Date.now();
    await page.click('#start');
    await waitForEnd(page);
    const seconds = (Date.now() - started) / 1000;
    const log = await showLog(page);
    assert.equal(log, expected.log, 'the log differs from the runner\'s');
    assert.equal(await showFingerprint(page), expected.fingerprint, 'final population');
    assert.equal(await page.$eval('#seed', (element) => element.textContent), new URLSearchParams(query).get('seed'));
    const rounds = Number(await page.$eval('#round', (element) => element.value));
    assert.equal(log.split('\n').filter((line) => / : \d+ /.test(line)).length, rounds, 'round counter');
    assert.deepEqual(await pixelDifferences(page, 'map', expected.map, [0, 400]), [], 'map pixels differ');
    assert.deepEqual(await pixelDifferences(page, 'chart', expected.chart, ChartRows), [], 'chart pixels differ');
    for (const group of unselected)
      assert.equal(await page.$$eval(`input[name="${group}"]:checked`, (checked) => checked.length), 0, `${group} selects an item`);
    if (name === 'LongRunSquareImpact')
      fastestFigure = `${rounds} rounds in ${seconds.toFixed(2)} s: ${(rounds / seconds).toFixed(1)} rounds/s`;
    await page.close();
  });
}

await check('StopEndsTheRunAfterThatRoundWithTheClosingReport', async () => {
  const query = Cases.find((c) => c.name === 'LongRunSquareImpact').query;
  const full = runner(query).log.split('\n');
  const page = await openPage(query, Watching);
  await page.click('#start');
  await page.waitForFunction(() => Number(document.getElementById('round').value) >= 2);
  // Between two rounds, which at this pace is nearly always: the next round is the last.
  const roundAtStop = await page.evaluate(() => {
    const round = Number(document.getElementById('round').value);
    document.getElementById('stop').click();
    return round;
  });
  await waitForEnd(page);
  const rounds = Number(await page.$eval('#round', (element) => element.value));
  assert.equal(rounds, roundAtStop + 1, `stopped after round ${roundAtStop}`);
  const report = full.slice(full.indexOf('Normal End of Job'));
  const expected = [...full.slice(0, 1 + rounds), `Stopped after round ${rounds}`, ...report].join('\n');
  assert.equal(await showLog(page), expected);
  assert.equal(await page.$eval('#start', (element) => element.disabled), false, 'Start enabled again');
  await page.close();
});

const BadAddresses = [
  { name: 'UnknownName', query: 'impact=cube', message: /--impact.*"cube".*d2, d, sqrt, root4, ru/, group: 'RadioGroup6', opening: 'd' },
  { name: 'ThresholdOutOfRange', query: 'seed=7&threshold=12', message: /--threshold: "12" is above 10\.0/, group: 'RadioGroup7', opening: '0.5' },
  { name: 'RoundsNotWhole', query: 'rounds=70.0', message: /--rounds: "70\.0" is not a whole number/, group: 'RadioGroup1', opening: '500' },
  { name: 'RadiusTooLargeForTheSize', query: 'size=20', message: /--radius: the default 15 is too large for a 20x20 world; give a radius of 1 \.\. 9/, group: 'RadioGroup1', opening: '500' },
];
for (const bad of BadAddresses) {
  await check(`ABadAddressOptionIsNamedAndTheOpeningChoicesKept/${bad.name}`, async () => {
    const page = await openPage(bad.query, Fastest);
    const message = await page.$eval('#message', (element) => element.textContent);
    assert.match(message, bad.message);
    assert.equal(await page.$eval(`input[name="${bad.group}"]:checked`, (element) => element.value), bad.opening);
    await page.close();
  });
}

// The radio groups cannot show the world: the title names one other than the default.
await check('TheTitleNamesAWorldOtherThanTheDefault', async () => {
  const title = (page) => page.$eval('#title', (element) => element.textContent);
  const plain = await openPage('seed=3', Fastest);
  assert.equal(await title(plain), 'Distance Model of Tavrel');
  await plain.close();
  const page = await openPage('size=60&radius=5&noise=0.1', Fastest);
  assert.equal(await title(page), 'Distance Model of Tavrel (size 60x60, radius 5, noise 0.1)');
  await page.close();
});

// The exponential a run at a temperature draws by gives the page the bits it gives the
// other systems (tests/platform/exponential_table.txt: NAME INPUT OURS NEAREST).
await check('TheExponentialGivesTheTablesBits', async () => {
  const text = readFileSync(new URL('../platform/exponential_table.txt', import.meta.url), 'utf8');
  const rows = text.split('\n').filter((line) => line && !line.startsWith('#')).map((line) => line.split(' '));
  assert.ok(rows.length > 0, 'no rows in the table');
  const page = await openPage('seed=3', Fastest);
  const got = await page.evaluate(async (inputs) => {
    const module = await TavrelModule();
    const view = new DataView(new ArrayBuffer(8));
    return inputs.map((hex) => {
      view.setBigUint64(0, BigInt(`0x${hex}`));
      view.setFloat64(0, module._TavrelExponential(view.getFloat64(0)));
      return view.getBigUint64(0).toString(16).padStart(16, '0');
    });
  }, rows.map((row) => row[1]));
  await page.close();
  assert.deepEqual(rows.map((row, k) => `${row[0]} ${got[k]}`), rows.map((row) => `${row[0]} ${row[2]}`));
});

// The strategies' colours as the runner draws them: a short run of two dimensions whose
// last round holds all four strategies, its final map and grid.
let palette = null;
function runnerPalette() {
  if (!palette) {
    const run = runnerFiles('seed=7&dims=2&impact=sqrt&rounds=50');
    palette = { grid: run.grids.at(-1), map: run.map };
    assert.equal(new Set(palette.grid).size, 4, 'the palette run must end with all four strategies');
  }
  return palette;
}

// The cells of the map box that do not show grid (2,500 strategy digits in agent
// order): each cell's inside in its strategy's colour and its black ring.
async function cellsNotShowing(page, grid) {
  const { grid: paletteGrid, map: paletteMap } = runnerPalette();
  return page.evaluate(async ({ grid, paletteGrid, paletteMap }) => {
    const centre = (x, y) => 4 * ((8 * y + 4) * 400 + 8 * x + 4);
    const pixels = (source) => {
      const copy = new OffscreenCanvas(400, 400).getContext('2d', { willReadFrequently: true });
      copy.drawImage(source, 0, 0);
      return copy.getImageData(0, 0, 400, 400).data;
    };
    const image = new Image();
    image.src = `data:image/png;base64,${paletteMap}`;
    await image.decode();
    const known = pixels(image);
    const colours = {};
    for (let k = 0; k < 2500; ++k) {
      const i = centre(k % 50, Math.floor(k / 50));
      colours[paletteGrid[k]] = `${known[i]},${known[i + 1]},${known[i + 2]}`;
    }
    const shown = pixels(document.getElementById('map'));
    const wrong = [];
    for (let k = 0; k < 2500; ++k) {
      const [x, y] = [k % 50, Math.floor(k / 50)];
      const i = centre(x, y);
      const ring = 4 * (8 * y * 400 + 8 * x);
      if (`${shown[i]},${shown[i + 1]},${shown[i + 2]}` !== colours[grid[k]] || shown[ring] + shown[ring + 1] + shown[ring + 2] !== 0)
        if (wrong.push(`cell (${x + 1}, ${y + 1})`) >= 5) break;
    }
    return wrong;
  }, { grid, paletteGrid, paletteMap });
}

const scrubValue = (page) => page.$eval('#scrub', (element) => Number(element.value));
const pressOnScrub = async (page, ...keys) => {
  await page.focus('#scrub');
  for (const key of keys) await page.keyboard.press(key);
};

await check('TheSliderShowsEveryRoundAsTheRunnersHistory', async () => {
  const query = Cases.find((c) => c.name === 'LongRunSquareImpact').query;
  const expected = runnerFiles(query);
  const last = expected.grids.length - 1;
  assert.ok(last >= 14, `the run must last past a page of the slider, it lasted ${last} rounds`);
  const page = await openPage(query, Fastest);
  await page.click('#start');
  await waitForEnd(page);
  assert.equal(await page.$eval('#scrub', (element) => [element.disabled, element.max].join()), `false,${last}`);
  // The keys as the window's round control takes them, each to the round it reaches.
  const steps = [
    [['Home'], 0], [['ArrowRight', 'ArrowRight', 'ArrowUp'], 3], [['PageUp'], 13], [['ArrowLeft'], 12],
    [['PageDown'], 2], [['ArrowDown', 'ArrowDown', 'ArrowDown'], 0], [['End'], last], [['PageUp'], last],
  ];
  for (const [keys, round] of steps) {
    await pressOnScrub(page, ...keys);
    assert.equal(await scrubValue(page), round, `${keys} reaches round ${round}`);
    assert.equal(await page.$eval('#scrub-round', (element) => element.value), String(round), 'the round beside the slider');
    assert.deepEqual(await cellsNotShowing(page, expected.grids[round]), [], `map at round ${round}`);
  }
  // Drawn again from the record, both boxes are what the runner's pictures show of the
  // same run ended by its round limit there: before and after the chart's first page
  // of 25 rounds, and at the last round. The slider moved as by the mouse.
  for (const round of [13, 30, last]) {
    await page.$eval('#scrub', (input, value) => {
      input.value = String(value);
      input.dispatchEvent(new Event('input'));
    }, round);
    const live = runner(round === last ? query : `${query}&rounds=${round}`);
    assert.deepEqual(await pixelDifferences(page, 'map', live.map, [0, 400]), [], `map pixels at round ${round}`);
    assert.deepEqual(await pixelDifferences(page, 'chart', live.chart, ChartRows), [], `chart pixels at round ${round}`);
  }
  // Read in the click's own task: at the fastest pace on a loaded machine the run may
  // end, and the slider come back, before a later look.
  const clearedAtStart = await page.$eval('#start', (button) => {
    button.click();
    return document.getElementById('scrub').disabled;
  });
  assert.equal(clearedAtStart, true, 'Start clears the slider');
  await waitForEnd(page);
  await page.close();
});

await check('ReplayPlaysTheRecordAndStopEndsItAtTheRoundShown', async () => {
  const query = Cases.find((c) => c.name === 'LongRunSquareImpact').query;
  const expected = runnerFiles(query);
  const last = expected.grids.length - 1;
  const page = await openPage(query, Fastest);
  await page.click('#start');
  await waitForEnd(page);
  await page.$eval('#pace', (input, step) => { input.value = String(step); }, Watching);
  await page.click('#replay');
  assert.equal(await page.$eval('body', (element) => element.dataset.state), 'replaying');
  await page.waitForFunction(() => Number(document.getElementById('scrub').value) >= 2);
  await page.keyboard.press('Escape');
  await waitForEnd(page);
  const stoppedAt = await scrubValue(page);
  assert.ok(stoppedAt >= 2 && stoppedAt < last, `stopped at round ${stoppedAt} of ${last}`);
  assert.deepEqual(await cellsNotShowing(page, expected.grids[stoppedAt]), []);
  assert.equal(await page.$eval('#round', (element) => element.value), String(stoppedAt), 'the round counter');
  await page.$eval('#pace', (input, step) => { input.value = String(step); }, Fastest);
  await page.click('#replay');
  await waitForEnd(page);
  assert.equal(await scrubValue(page), last, 'a whole replay ends at the last round');
  assert.deepEqual(await pixelDifferences(page, 'map', expected.map, [0, 400]), [], 'map pixels after the replay');
  assert.equal(await showFingerprint(page), expected.fingerprint, 'the replay plays nothing again');
  await page.close();
});

// Clicks the button and returns the file the browser was given.
async function download(page, id) {
  const [file] = await Promise.all([page.waitForEvent('download', { timeout: 60000 }), page.click(`#${id}`)]);
  return { name: file.suggestedFilename(), bytes: readFileSync(await file.path()) };
}

await check('SavedFilesAreTheRunnersBytesAndTheBoxesShown', async () => {
  const query = Cases.find((c) => c.name === 'TwoDimensionsHighCorr').query;
  const expected = runnerFiles(query);
  const page = await openPage(query, Fastest);
  await page.click('#start');
  await waitForEnd(page);
  const csv = await download(page, 'save-csv');
  assert.equal(csv.name, 'tavrel-seed7.csv');
  assert.ok(csv.bytes.equals(expected.csv), 'the CSV differs from the runner\'s --csv');
  const history = await download(page, 'save-history');
  assert.equal(history.name, 'tavrel-seed7-history.csv');
  assert.ok(history.bytes.equals(expected.history), 'the history differs from the runner\'s --history');

  await pressOnScrub(page, 'Home', 'ArrowRight', 'ArrowRight');
  const picture = await download(page, 'save-picture');
  assert.equal(picture.name, 'tavrel-seed7.png');
  const text = picture.bytes.toString('latin1');
  for (const field of ['seed\x007', 'dims\x002', 'dist2\x00high', 'impact\x00sqrt', 'rounds\x0050'])
    assert.ok(text.includes(`tEXt${field}`), `the picture's text chunk ${JSON.stringify(field)}`);
  const differences = await page.evaluate(async (png) => {
    const image = new Image();
    image.src = `data:image/png;base64,${png}`;
    await image.decode();
    if (image.width !== 651 || image.height !== 400) return [`size ${image.width} x ${image.height}`];
    const saved = new OffscreenCanvas(651, 400).getContext('2d', { willReadFrequently: true });
    saved.drawImage(image, 0, 0);
    const wrong = [];
    for (const [id, left] of [['map', 0], ['chart', 400]]) {
      const box = document.getElementById(id);
      const copy = new OffscreenCanvas(box.width, box.height).getContext('2d', { willReadFrequently: true });
      copy.drawImage(box, 0, 0);
      const shown = copy.getImageData(0, 0, box.width, box.height).data;
      const part = saved.getImageData(left, 0, box.width, box.height).data;
      for (let i = 0; i < shown.length; i += 4)
        if (shown[i] !== part[i] || shown[i + 1] !== part[i + 1] || shown[i + 2] !== part[i + 2]) {
          wrong.push(`${id} pixel ${i / 4}`);
          break;
        }
    }
    const below = saved.getImageData(400, 352, 251, 48).data;
    if (below.some((value) => value !== 255)) wrong.push('white below the chart');
    return wrong;
  }, picture.bytes.toString('base64'));
  assert.deepEqual(differences, [], 'the picture is the map and the chart of round 2 as shown');
  await page.close();
});

await check('SavedMovieIsAWebmOfTheRun', async () => {
  const page = await openPage('seed=11&rounds=50', Watching);
  await page.click('#start');
  await page.waitForFunction(() => Number(document.getElementById('round').value) >= 1);
  await page.click('#stop');
  await waitForEnd(page);
  const rounds = await page.$eval('#scrub', (element) => Number(element.max));
  const movie = await download(page, 'save-movie');
  assert.equal(movie.name, 'tavrel-seed11.webm');
  assert.deepEqual([...movie.bytes.subarray(0, 4)], [0x1a, 0x45, 0xdf, 0xa3], 'a Matroska / WebM header');
  const size = await page.evaluate(async (webm) => {
    const video = document.createElement('video');
    video.muted = true;
    video.src = `data:video/webm;base64,${webm}`;
    await new Promise((resolve, reject) => { video.onloadedmetadata = resolve; video.onerror = reject; });
    return [video.videoWidth, video.videoHeight];
  }, movie.bytes.toString('base64'));
  assert.deepEqual(size, [651, 400], 'frames of the map and the chart side by side');
  assert.equal(await scrubValue(page), rounds, 'the movie ends on the last round');
  await page.close();
});

await check('TheCopiedLinkPlaysTheRunAgain', async () => {
  const page = await openPage('dims=2&impact=sqrt&rounds=50', Fastest);
  await page.click('#start');
  await waitForEnd(page);
  const fingerprint = await showFingerprint(page);
  const seed = await page.$eval('#seed', (element) => element.textContent);
  await page.click('#copy-link');
  await page.waitForFunction(() => document.getElementById('copy-link').title === 'Copied', null, { timeout: 5000 });
  const link = await page.evaluate(() => navigator.clipboard.readText());
  assert.equal(link, await page.$eval('#link', (element) => element.href), 'the copied text is the link');
  const options = new URL(link).searchParams;
  assert.deepEqual([...options.keys()],
    ['seed', 'rounds', 'dist1', 'dims', 'dist2', 'distance-par', 'impact', 'threshold'], 'every setting and the seed');
  assert.equal(options.get('seed'), seed);
  assert.equal(runnerFiles(options.toString()).fingerprint, fingerprint, 'the runner plays the link\'s run');
  const again = await context.newPage();
  await again.goto(link);
  await again.waitForSelector('body[data-ready="yes"]');
  await again.$eval('#pace', (input, step) => { input.value = String(step); }, Fastest);
  await again.click('#start');
  await waitForEnd(again);
  assert.equal(await showFingerprint(again), fingerprint, 'the link plays the same run');
  assert.equal(await again.$eval('#seed', (element) => element.textContent), seed);
  await again.close();
  await page.close();
});

await check('DrawnSeedsTakeTheWhole32BitRange', async () => {
  const page = await openPage('rounds=50', Fastest);
  const seeds = [];
  for (let i = 0; i < 20; ++i) {
    await page.evaluate(() => {
      document.getElementById('start').click();
      document.getElementById('stop').click();
    });
    await waitForEnd(page);
    seeds.push(Number(await page.$eval('#seed', (element) => element.textContent)));
  }
  assert.ok(seeds.every((seed) => Number.isInteger(seed) && seed >= 0 && seed <= 4294967295), `${seeds}`);
  assert.equal(new Set(seeds).size, seeds.length, `repeated seeds: ${seeds}`);
  assert.ok(seeds.some((seed) => seed < 2 ** 31) && seeds.some((seed) => seed >= 2 ** 31), `one half only: ${seeds}`);
  assert.ok(!seeds.some((seed, i) => i > 0 && seed % 1000 === 0 && seeds[i - 1] % 1000 === 0), `coarse seeds: ${seeds}`);
  await page.close();
});

// A bad option beside good ones: named, and the seed and the other options played.
const BadOptionCases = [
  { name: 'BadImpactKeepsTheSeed', query: 'seed=5&impact=bogus', bad: /--impact.*"bogus"/, runner: 'seed=5' },
  { name: 'BadThresholdKeepsTheSeedAndDims', query: 'dims=2&threshold=9x&seed=5', bad: /--threshold.*"9x"/,
    runner: 'dims=2&seed=5' },
];
for (const c of BadOptionCases) {
  await check(`ABadAddressOptionIsNamedAndTheOthersKept/${c.name}`, async () => {
    const page = await openPage(c.query, Fastest);
    assert.match(await page.$eval('#message', (element) => element.textContent), c.bad);
    assert.equal(await page.$eval('#seed', (element) => element.textContent), '5');
    await page.click('#start');
    await waitForEnd(page);
    assert.equal(await showFingerprint(page), runnerFiles(c.runner).fingerprint, 'the run of the options kept');
    await page.close();
  });
}


// The runner's files and outcome for runner arguments (a list), the figures of every
// round split into fields.
function runnerRun(args) {
  const csv = join(work, 'w-rounds.csv');
  const structure = join(work, 'w-structure.csv');
  const history = join(work, 'w-history.csv');
  const summary = join(work, 'w-summary.json');
  const result = spawnSync(tavrel, [...args, '--fingerprint', '--csv', csv, '--structure', structure, '--history',
    history, '--summary', summary], { encoding: 'utf8', cwd: work, env: { ...process.env, LC_ALL: 'C' } });
  assert.equal(result.status, 0, `${tavrel} ${args.join(' ')}: ${result.stderr}`);
  // A history of a run with given inputs opens with a line naming them ("# tavrel ...").
  const rows = (file) => readFileSync(file, 'utf8').trim().split('\n').filter((row) => !row.startsWith('#')).slice(1)
    .map((row) => row.split(','));
  return {
    fingerprint: /fingerprint: ([0-9a-f]{16})/.exec(result.stderr)[1],
    csv: rows(csv),
    structure: rows(structure),
    history: readFileSync(history),
    grids: rows(history).map((row) => row.at(-1)),
    summary: JSON.parse(readFileSync(summary, 'utf8')),
  };
}
const argsOf = (query) => [...new URLSearchParams(query)].flatMap(([name, value]) => [`--${name}`, value]);

// The runner's one-line message for a bad option, without the program's name.
function runnerMessage(args) {
  const result = spawnSync(tavrel, [...args, '--rounds', '1'], { encoding: 'utf8', env: { ...process.env, LC_ALL: 'C' } });
  assert.notEqual(result.status, 0, `${args.join(' ')} must be refused`);
  return result.stderr.split('\n')[0].replace(/^tavrel: --/, '');
}

const settingsNote = (page) => page.$eval('#settings-note', (element) => element.textContent);
const startDisabled = (page) => page.$eval('#start', (element) => element.disabled);
async function typeSettings(page,
  { size = '50x50', radius = '15', noise = '0.0', seed = '', fixedShare = '0.0', fixedStrategy = 'own' }) {
  for (const [id, text] of [['size', size], ['radius', radius], ['noise', noise], ['seed-edit', seed],
    ['fixed-share', fixedShare], ['fixed-strategy', fixedStrategy]])
    await page.fill(`#${id}`, text);
}

// Each bad text: the edits' note is the settings table's message, the runner's for the
// same option up to what it says to give, and Start waits; good texts again clear it.
const BadSettings = [
  { name: 'SizeBelowThree', typed: { size: '0' }, runner: ['--size', '0'] },
  { name: 'SizeNotANumber', typed: { size: '40y40' }, runner: ['--size', '40y40'] },
  { name: 'RadiusTooLargeForTheWorld', typed: { radius: '30' }, runner: ['--radius', '30'] },
  { name: 'DefaultRadiusTooLargeForASmallWorld', typed: { size: '20' }, runner: ['--size', '20'] },
  { name: 'NoiseAboveOne', typed: { noise: '2' }, runner: ['--noise', '2'] },
  { name: 'SeedNotANumber', typed: { seed: '12a' }, runner: ['--seed', '12a'] },
  { name: 'SeedAbove32Bits', typed: { seed: '4294967296' }, runner: ['--seed', '4294967296'] },
  { name: 'FixedShareAboveOne', typed: { fixedShare: '1.5' }, runner: ['--fixed-share', '1.5'] },
  { name: 'FixedStrategyNotAStrategy', typed: { fixedStrategy: '6' }, runner: ['--fixed-strategy', '6'] },
];
await check('TheSettingEditsShowTheSettingsTablesMessage', async () => {
  const page = await openPage('seed=3', Fastest);
  for (const bad of BadSettings) {
    await typeSettings(page, bad.typed);
    const expected = runnerMessage(bad.runner).split(';')[0];
    const note = await settingsNote(page);
    assert.ok(note.startsWith(expected), `${bad.name}: "${note}" does not say "${expected}"`);
    assert.equal(await startDisabled(page), true, `${bad.name}: Start waits for good settings`);
    await typeSettings(page, { seed: '3' });
    assert.equal(await settingsNote(page), '', `${bad.name}: good texts clear the note`);
    assert.equal(await startDisabled(page), false, `${bad.name}: Start again`);
  }
  await page.close();
});

await check('AWorldTypedPlaysTheRunnersRun', async () => {
  const page = await openPage('rounds=30', Fastest);
  await typeSettings(page, { size: '60', radius: '5', noise: '0.1', seed: '3' });
  assert.equal(await page.$eval('#title', (element) => element.textContent),
    'Distance Model of Tavrel (size 60x60, radius 5, noise 0.1)');
  assert.equal(await page.$eval('#seed', (element) => element.textContent), '3', 'the opening population of the seed typed');
  const editsDuringTheRun = await page.$eval('#start', (button) => {
    button.click();
    return ['size', 'radius', 'noise', 'seed-edit'].map((id) => document.getElementById(id).disabled);
  });
  assert.deepEqual(editsDuringTheRun, [true, true, true, true], 'the edits are disabled during a run');
  await waitForEnd(page);
  const expected = runnerRun(['--rounds', '30', '--size', '60', '--radius', '5', '--noise', '0.1', '--seed', '3']);
  assert.equal(await showFingerprint(page), expected.fingerprint, 'the run of the settings typed');
  assert.match(await page.$eval('#command', (element) => element.textContent),
    /^tavrel --seed 3 --rounds 30 .* --size 60x60 --radius 5 --noise 0\.1$/);
  await page.close();
});

await check('AFixedShareTypedPlaysTheRunnersRun', async () => {
  const page = await openPage('rounds=30', Fastest);
  await typeSettings(page, { size: '40', radius: '5', seed: '4', fixedShare: '0.2', fixedStrategy: '3' });
  assert.equal(await settingsNote(page), '');
  assert.equal(await page.$eval('#title', (element) => element.textContent),
    'Distance Model of Tavrel (size 40x40, radius 5, fixed-share 0.2, fixed-strategy 3)');
  const editsDuringTheRun = await page.$eval('#start', (button) => {
    button.click();
    return ['fixed-share', 'fixed-strategy'].map((id) => document.getElementById(id).disabled);
  });
  assert.deepEqual(editsDuringTheRun, [true, true], 'the edits are disabled during a run');
  await waitForEnd(page);
  const expected = runnerRun(['--rounds', '30', '--size', '40', '--radius', '5', '--fixed-share', '0.2',
    '--fixed-strategy', '3', '--seed', '4']);
  assert.equal(await showFingerprint(page), expected.fingerprint, 'the run of the fixed share typed');
  assert.match(await page.$eval('#command', (element) => element.textContent),
    /^tavrel --seed 4 --rounds 30 .* --size 40x40 --radius 5 --fixed-share 0\.2 --fixed-strategy 3$/);
  await page.close();
});

const monitorFigures = (page) => page.$eval('#monitors', (element) => JSON.parse(element.dataset.figures));
// The runner's figures of round k as the monitors show them.
function expectedMonitors(run, k) {
  const [, , entropy, ...counts] = run.csv[k];
  const [, clusters, largest, interfaceShare] = run.structure[k];
  const agents = counts.reduce((sum, count) => sum + Number(count), 0);
  return { round: k, counts: counts.map(Number), entropy, clusters: Number(clusters), largest: Number(largest),
    interface: interfaceShare, agents };
}
// The monitors against the runner's figures; each share within half the last decimal
// shown of its part of the agents.
function assertMonitors(shown, expected, what) {
  const { shares, largestShare, ...figures } = shown;
  const { agents, ...rest } = expected;
  assert.deepEqual(figures, rest, what);
  const near = (text, part) => Math.abs(Number(text.replace('%', '')) - 100 * part / agents) <= 0.05 + 1e-9;
  assert.ok(shares.every((share, s) => near(share, rest.counts[s])) && near(largestShare, rest.largest),
    `${what}: shares ${shares} and ${largestShare} of ${rest.counts} and ${rest.largest} in ${agents}`);
}
const EndWords = { limit: 'round limit', stable: 'stable', consensus: 'consensus' };

await check('TheMonitorsShowTheRunnersFiguresOfTheRoundShown', async () => {
  for (const query of ['seed=17&dims=2&dist2=low&impact=d2&distance-par=2&threshold=1.0',
    'seed=7&size=40x30&radius=4&rounds=20']) {
    const expected = runnerRun(argsOf(query));
    const last = expected.csv.length - 1;
    const page = await openPage(query, Fastest);
    assertMonitors(await monitorFigures(page), expectedMonitors(expected, 0), `${query}: the opening population`);
    await page.click('#start');
    await waitForEnd(page);
    assertMonitors(await monitorFigures(page), expectedMonitors(expected, last), `${query}: after the run`);
    assert.equal(await page.$eval('#end-line', (element) => element.textContent),
      `Ended: ${EndWords[expected.summary.end_rule]} after round ${expected.summary.rounds_played}`);
    for (const k of [0, 1, Math.floor(last / 2)]) {
      await page.$eval('#scrub', (input, value) => {
        input.value = String(value);
        input.dispatchEvent(new Event('input'));
      }, k);
      assertMonitors(await monitorFigures(page), expectedMonitors(expected, k), `${query}: looking back at round ${k}`);
    }
    await page.close();
  }
});

await check('AStoppedRunSaysSoOnTheEndLine', async () => {
  const page = await openPage('seed=17&dims=2&dist2=low&impact=d2&distance-par=2&threshold=1.0', Watching);
  await page.click('#start');
  await page.waitForFunction(() => Number(document.getElementById('round').value) >= 1);
  await page.click('#stop');
  await waitForEnd(page);
  const rounds = await page.$eval('#scrub', (element) => element.max);
  assert.equal(await page.$eval('#end-line', (element) => element.textContent), `Ended: stopped after round ${rounds}`);
  await page.$eval('#start', (button) => button.click());
  assert.equal(await page.$eval('#end-line', (element) => element.textContent), '', 'a new run clears the end line');
  await page.click('#stop');
  await waitForEnd(page);
  await page.close();
});

// Presses the map on the middle of cell (x, y) of a world of the given size.
async function pressCell(page, x, y, [width, height] = [50, 50]) {
  const box = await page.$eval('#map', (element) => {
    element.scrollIntoView({ block: 'nearest' });
    const r = element.getBoundingClientRect();
    return { left: r.left, top: r.top, scale: r.width / element.width };
  });
  const at = (cell, cells) => (400 * (cell - 1) + 200) / cells * box.scale;
  return { x: box.left + at(x, width), y: box.top + at(y, height) };
}
async function chooseTool(page, value) {
  await page.check(`#tool${value}`);
}

// Cells of 50 x 50 worlds, at the opening population and at rounds looked back at; a
// tie decided by a draw among them.
const Inspections = [
  { name: 'OpeningPopulation', query: 'seed=17&dims=2&dist2=low&impact=d2&distance-par=2&threshold=1.0', round: null, x: 3, y: 4 },
  { name: 'RoundTwoCorner', query: 'seed=17&dims=2&dist2=low&impact=d2&distance-par=2&threshold=1.0', round: 2, x: 50, y: 1 },
  { name: 'RoundFiveWithNoise', query: 'seed=11&noise=0.05&rounds=10', round: 5, x: 25, y: 37 },
  { name: 'TieDecidedByADraw', query: 'seed=3&dist1=group12&distance-par=nb&radius=1&threshold=0.0&rounds=5', round: null, x: 2, y: 1, tie: true },
];
await check('AClickExplainsTheAgentAsTavrelInspect', async () => {
  for (const c of Inspections) {
    const page = await openPage(c.query, Fastest);
    if (c.round !== null) {
      await page.click('#start');
      await waitForEnd(page);
      await page.$eval('#scrub', (input, value) => {
        input.value = String(value);
        input.dispatchEvent(new Event('input'));
      }, c.round);
    }
    const point = await pressCell(page, c.x, c.y);
    await page.mouse.click(point.x, point.y);
    const shown = await page.$eval('#decision-json', (element) => element.textContent);
    const result = spawnSync(tavrel, ['inspect', ...argsOf(c.query), '--round', String(c.round ?? 0), '--agent', `${c.x},${c.y}`],
      { encoding: 'utf8', env: { ...process.env, LC_ALL: 'C' } });
    assert.equal(result.status, 0, result.stderr);
    assert.equal(shown, result.stdout, `${c.name}: the decision as tavrel inspect prints it`);
    if (c.tie) assert.equal(JSON.parse(shown).choice, null, `${c.name}: a draw decides`);
    // The neighbourhood outlined in white: the left edge of its leftmost cell, radius
    // columns to the left across the torus.
    const radius = Number(new URLSearchParams(c.query).get('radius') ?? 15);
    const edge = await page.evaluate(([x, y]) => {
      const copy = new OffscreenCanvas(400, 400).getContext('2d', { willReadFrequently: true });
      copy.drawImage(document.getElementById('map'), 0, 0);
      return [...copy.getImageData(8 * (x - 1), 8 * (y - 1) + 4, 1, 1).data.slice(0, 3)];
    }, [(c.x - 1 - radius + 50) % 50 + 1, c.y]);
    assert.deepEqual(edge, [255, 255, 255], `${c.name}: the neighbourhood outlined on the map`);
    await page.close();
  }
});

const paintNote = (page) => page.$eval('#paint-note', (element) => ({ text: element.textContent, sha256: element.dataset.sha256 }));
async function drag(page, from, to) {
  const [a, b] = [await pressCell(page, ...from), await pressCell(page, ...to)];
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps: 4 });
  await page.mouse.up();
}
const sha256 = (text) => createHash('sha256').update(text).digest('hex');

// Paints strategy 3 along a row and a column, fixes a block, plays, and checks the run
// against the runner's from the saved history's round 0 and the saved mask, named by
// digest in the runner's command and the picture's text; then paints over round 2 of
// that run and plays from it.
await check('APaintedRunIsTheRunnersRunFromTheSavedFiles', async () => {
  const query = 'seed=5&rounds=40';
  const page = await openPage(query, Fastest);
  const opening = runnerRun([...argsOf(query).slice(0, 2), '--rounds', '1']).grids[0];
  await chooseTool(page, '3');
  await drag(page, [2, 10], [45, 10]);
  await drag(page, [20, 1], [20, 50]);
  await chooseTool(page, '-1');
  await drag(page, [5, 30], [12, 30]);
  await drag(page, [5, 31], [12, 31]);
  await chooseTool(page, '0');
  const note = await paintNote(page);
  assert.match(note.text, /^Painted from the opening population: \d+ agents changed, 16 fixed/);
  const painted = [...opening].map((s, k) => ((k >= 450 && k < 500 && k % 50 >= 1 && k % 50 <= 44) || k % 50 === 19 ? '3' : s)).join('');
  assert.equal(note.sha256, sha256(painted), 'the painted population: the row, the column and the rest as drawn');
  await page.click('#start');
  await waitForEnd(page);
  const seed = await page.$eval('#seed', (element) => element.textContent);
  const history = await download(page, 'save-history');
  const mask = await download(page, 'save-fixed');
  assert.equal(mask.name, `tavrel-seed${seed}-fixed.txt`);
  const maskDigits = mask.bytes.toString().replace(/\s/g, '');
  assert.equal(maskDigits.replace(/0/g, '').length, 16);
  const [historyFile, maskFile] = [join(work, history.name), join(work, mask.name)];
  writeFileSync(historyFile, history.bytes);
  writeFileSync(maskFile, mask.bytes);
  // Named as the page names them, in the runner's working folder, so that the first lines
  // of the two histories, which name the files, are the same.
  const run = ['--seed', seed, '--rounds', '40', '--initial', `${history.name}:0`, '--initial-sha256', sha256(painted),
    '--fixed', mask.name, '--fixed-sha256', sha256(maskDigits)];
  const expected = runnerRun(run);
  assert.equal(expected.grids[0], painted, 'the run starts from the painting');
  assert.ok(history.bytes.equals(expected.history), 'the history is the runner\'s --history of the painted run');
  assert.equal(await showFingerprint(page), expected.fingerprint, 'final population');
  assert.equal(await page.$eval('#command', (element) => element.textContent),
    `tavrel --seed ${seed} --rounds 40 --dist1 uniform --dims 1 --dist2 low --distance-par 4 --impact d --threshold 0.5 ` +
    `--initial tavrel-seed${seed}-history.csv:0 --initial-sha256 ${sha256(painted)} --fixed tavrel-seed${seed}-fixed.txt ` +
    `--fixed-sha256 ${sha256(maskDigits)}`);
  assert.equal(await page.$eval('#link', (element) => element.hidden), true, 'no address plays a painting');
  const picture = (await download(page, 'save-picture')).bytes.toString('latin1');
  for (const field of [`initial\x00tavrel-seed${seed}-history.csv:0`, `initial-sha256\x00${sha256(painted)}`,
    `fixed-sha256\x00${sha256(maskDigits)}`])
    assert.ok(picture.includes(`tEXt${field}`), `the picture's text chunk ${JSON.stringify(field)}`);

  // Round 2 looked back at, painted over, and played: its agents keep the mask.
  await page.$eval('#scrub', (input) => {
    input.value = '2';
    input.dispatchEvent(new Event('input'));
  });
  await chooseTool(page, '5');
  await drag(page, [30, 40], [40, 40]);
  assert.match((await paintNote(page)).text, /^Painted from round 2: \d+ agents changed, 16 fixed/);
  const fromRound = [...expected.grids[2]].map((s, k) => (k >= 39 * 50 + 29 && k <= 39 * 50 + 39 ? '5' : s)).join('');
  assert.equal((await paintNote(page)).sha256, sha256(fromRound));
  await page.click('#start');
  await waitForEnd(page);
  const seed2 = await page.$eval('#seed', (element) => element.textContent);
  const history2 = await download(page, 'save-history');
  const mask2 = await download(page, 'save-fixed');
  writeFileSync(join(work, history2.name), history2.bytes);
  writeFileSync(join(work, mask2.name), mask2.bytes);
  const again = runnerRun(['--seed', seed2, '--rounds', '40', '--initial', `${history2.name}:0`, '--fixed', mask2.name]);
  assert.equal(again.grids[0], fromRound, 'the second run starts from round 2 as painted');
  assert.ok(history2.bytes.equals(again.history), 'the history of the run from round 2');
  assert.equal(await showFingerprint(page), again.fingerprint);
  await page.close();
});

// The monitors follow a painting; a painting that the settings chosen cannot play holds
// Start back; Clear drops it; the tools wait while a run plays.
await check('PaintingWaitsForTheRunAndClearDropsIt', async () => {
  const page = await openPage('seed=5&rounds=40&dims=2', Fastest);
  const before = await page.$eval('#monitors', (element) => element.dataset.figures);
  await chooseTool(page, '2');
  await drag(page, [1, 1], [50, 1]);
  assert.notEqual(await page.$eval('#monitors', (element) => element.dataset.figures), before, 'the monitors follow the painting');
  // Painted over a population of two dimensions (strategies 1 .. 4), it fits one
  // dimension's five; strategy 5 painted then does not fit two dimensions again.
  await page.check('input[name="RadioGroup3"][value="1"]');
  assert.equal(await startDisabled(page), false, 'four strategies fit five');
  await chooseTool(page, '5');
  await drag(page, [1, 2], [10, 2]);
  await page.check('input[name="RadioGroup3"][value="2"]');
  assert.match((await paintNote(page)).text, /strategies above 4, the most these settings have/);
  assert.equal(await startDisabled(page), true, 'Start waits while the painting does not fit');
  assert.equal(await page.$('#tool5'), null, 'the tools offer the strategies chosen');
  await page.check('input[name="RadioGroup3"][value="1"]');
  assert.equal(await startDisabled(page), false);
  assert.equal(await page.$eval('#save-picture', (element) => element.disabled), true, 'no picture of a painting');
  await page.click('#clear-paint');
  assert.equal((await paintNote(page)).text, '');
  assert.equal(await page.$eval('#monitors', (element) => element.dataset.figures), before, 'the opening population again');
  assert.equal(await page.$eval('#tool2', (element) => element.disabled), false);
  const toolsDuringTheRun = await page.$eval('#start', (button) => {
    button.click();
    return document.getElementById('tool2').disabled;
  });
  assert.equal(toolsDuringTheRun, true, 'the tools are disabled during a run');
  await waitForEnd(page);
  await page.close();
});

await check('NoConsoleMessages', async () => assert.deepEqual(consoleProblems, []));

await context.close();
server.close();
rmSync(work, { recursive: true, force: true });
rmSync(profile, { recursive: true, force: true });
if (fastestFigure) console.log(`fastest pace in headless Chromium: ${fastestFigure}`);
process.exit(failures ? 1 : 0);
