// The first page under axe-core's automatic accessibility check: no serious or critical finding.
//   node --experimental-websocket accessibility.mjs CHROMIUM PAGE_URL
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { runPageCheck } from './page_check.mjs';
import { until } from './waiting.mjs';

const [chromium, url] = process.argv.slice(2);
const axe = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const grave = ['serious', 'critical'];

async function check(page) {
  if (!(await until(page, "document.readyState === 'complete' && document.getElementById('storage').textContent !== ''", 30000)))
    throw new Error('the first page did not finish loading');
  await page.evaluate(axe);
  const found = await page.evaluate(`axe.run(document).then((results) => results.violations.map((v) =>
    ({ id: v.id, impact: v.impact, help: v.help, where: v.nodes.map((n) => n.target.join(' ')) })))`);
  for (const { id, impact, where } of found) console.log(`${impact}: ${id} at ${where.join(', ')}`);
  return found.filter((v) => grave.includes(v.impact)).map((v) => `${v.impact} finding ${v.id}: ${v.help} (${v.where.join(', ')})`);
}

runPageCheck(chromium, url, check, 'axe-core found nothing serious on the first page');
