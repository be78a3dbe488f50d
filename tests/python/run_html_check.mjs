// Opens a page of runs as a notebook shows them (RunResult._repr_html_ fragments) in
// headless Chromium, moves their round sliders as told and writes what each move left
// on the page: the moved run's map canvas as RGBA bytes and the round every run shows.
//   node run_html_check.mjs PAGE.html STEPS.json OUT.json
// STEPS is [[run, round], ...] with runs numbered in page order from 0. OUT is
// {runs, steps: [{run, round, width, height, pixels (base64), shown: [round of each run]}],
// problems: [what the page wrote to the console as an error, or threw]}.
// Exits 77, naming what is missing, when playwright-core (web/package.json, installed by
// script/bootstrap --web) or Chromium cannot be found.
import { createRequire } from 'node:module';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';

const [pagePath, stepsPath, outPath] = process.argv.slice(2);
const chromiumPath = process.env.CHROMIUM ?? '/usr/bin/chromium';
let chromium;
try {
  ({ chromium } = createRequire(new URL('../../web/package.json', import.meta.url))('playwright-core'));
} catch {
  console.log('skipped: no playwright-core in web/node_modules (script/bootstrap --web installs it)');
  process.exit(77);
}
if (!existsSync(chromiumPath)) {
  console.log(`skipped: no Chromium at ${chromiumPath} (script/bootstrap --web installs it)`);
  process.exit(77);
}

const browser = await chromium.launch({
  executablePath: chromiumPath,
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
});
const problems = [];
try {
  const page = await browser.newPage();
  page.on('console', (message) => { if (message.type() === 'error') problems.push(message.text()); });
  page.on('pageerror', (error) => problems.push(String(error)));
  // No network: the fragments must stand on their own.
  await page.route('**/*', (route) => route.abort());
  await page.setContent(readFileSync(pagePath, 'utf8'), { waitUntil: 'load' });
  const runs = page.locator('.tavrel-run');
  const steps = [];
  for (const [run, round] of JSON.parse(readFileSync(stepsPath, 'utf8'))) {
    await runs.nth(run).locator('input[type=range]').fill(String(round));
    const seen = await runs.nth(run).evaluate((root) => {
      const canvas = root.querySelector('canvas');
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let text = '';
      for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
      return { width: canvas.width, height: canvas.height, pixels: btoa(text) };
    });
    const shown = await runs.evaluateAll((roots) => roots.map((root) => Number(root.dataset.round)));
    steps.push({ run, round, ...seen, shown });
  }
  writeFileSync(outPath, JSON.stringify({ runs: await runs.count(), steps, problems }));
} finally {
  await browser.close();
}
