// Rounds per second of one seeded run played by the browser page at the fastest pace in
// headless Chromium, beside the same run by the native runner (build/cli/tavrel), timed
// alike from start to end; script/bench-web prints both and their ratio. The run is the
// long run of bench/run_rate.cpp: two dimensions, "Low Corr", "d^2", "Distance Par" 2,
// threshold 1.0, seed 17.
//   node bench/page_rate.mjs --page build-web/page --tavrel build/cli/tavrel [--runs N]
import { createRequire } from 'node:module';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';

const require = createRequire(new URL('../web/package.json', import.meta.url));
const { chromium } = require('playwright-core');

const option = (name, fallback) => (process.argv.includes(name) ? process.argv[process.argv.indexOf(name) + 1] : fallback);
const pageDir = option('--page', 'build-web/page');
const tavrel = option('--tavrel', 'build/cli/tavrel');
const runs = Number(option('--runs', '3'));
const query = 'seed=17&dims=2&dist2=low&impact=d2&distance-par=2&threshold=1.0';
const Fastest = 4;

const Types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = createServer((request, response) => {
  const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
  const file = join(pageDir, path === '/' ? 'index.html' : path);
  if (!existsSync(file)) return response.writeHead(404).end();
  response.writeHead(200, { 'Content-Type': Types[extname(file)] ?? 'application/octet-stream' });
  response.end(readFileSync(file));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const profile = mkdtempSync(join(tmpdir(), 'tavrel-bench-chromium-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
});

// Best of the runs: the machine's other work only ever slows a run down.
let pageBest = Infinity;
let rounds = 0;
for (let r = 0; r < runs; ++r) {
  const page = await context.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/?${query}`);
  await page.waitForSelector('body[data-ready="yes"]');
  await page.$eval('#pace', (input, step) => {
    input.value = String(step);
    input.dispatchEvent(new Event('input'));
  }, Fastest);
  const seconds = await page.evaluate(() => new Promise((resolve) => {
    const started = performance.now();
    new MutationObserver((changes, observer) => {
      if (document.body.dataset.state !== 'idle') return;
      observer.disconnect();
      resolve((performance.now() - started) / 1000);
    }).observe(document.body, { attributes: true, attributeFilter: ['data-state'] });
    document.getElementById('start').click();
  }));
  rounds = Number(await page.$eval('#round', (element) => element.value));
  pageBest = Math.min(pageBest, seconds);
  await page.close();
}
await context.close();
rmSync(profile, { recursive: true, force: true });
server.close();

let nativeBest = Infinity;
const args = [];
for (const [name, value] of new URLSearchParams(query)) args.push(`--${name}`, value);
for (let r = 0; r < runs; ++r) {
  const started = process.hrtime.bigint();
  const result = spawnSync(tavrel, args, { encoding: 'utf8', env: { ...process.env, LC_ALL: 'C' } });
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  if (result.status !== 0) throw new Error(`${tavrel}: ${result.stderr}`);
  nativeBest = Math.min(nativeBest, seconds);
}
const rate = (s) => (rounds / s).toFixed(1);
console.log(`page in Chromium:  ${rate(pageBest)} rounds/s (${rounds} rounds in ${pageBest.toFixed(2)} s)`);
console.log(`native runner:     ${rate(nativeBest)} rounds/s (${rounds} rounds in ${nativeBest.toFixed(2)} s)`);
console.log(`page / native:     ${(nativeBest / pageBest).toFixed(2)}`);
