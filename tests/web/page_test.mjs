// Drives the browser page (script/web builds it) in headless Chromium: every seeded run
// of the known answers (tests/known_answers/known_answers.txt), its options given as
// the page's address options and started at the fastest pace, gives the known log line
// for line and the known final population; for a table of choice sets the page shows
// the runner's log, fingerprint, every map pixel of `tavrel --map-png` and the chart of
// `--chart-png` below its title (its texts are the browser's glyphs); Stop during a run
// ends it after that round with the closing report; nothing lands on the browser console.
// Prints the rounds per second of the longest run at the fastest pace.
//   node page_test.mjs --page build-web/page --tavrel build/cli/tavrel
// Skipped (exit 77) unless TAVREL_WEB_TEST is set: script/test-web builds the page first.
import { createRequire } from 'node:module';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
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
    const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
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

await check('NoConsoleMessages', async () => assert.deepEqual(consoleProblems, []));

await context.close();
server.close();
rmSync(work, { recursive: true, force: true });
rmSync(profile, { recursive: true, force: true });
if (fastestFigure) console.log(`fastest pace in headless Chromium: ${fastestFigure}`);
process.exit(failures ? 1 : 0);
