// A check of the kit in a headless Chromium: check(page, browser) gives the problems it finds on
// the page at url (and on others of the browser that it opens). With none the success line is
// printed and the run ends with 0; else the problems, and 1.
import { startBrowser } from './devtools.mjs';

export function runPageCheck(chromium, url, check, success) {
  (async () => {
    const browser = await startBrowser(chromium);
    let problems;
    try {
      problems = await check(await browser.openPage(url), browser);
    } finally {
      browser.close();
    }
    console.log(problems.length === 0 ? success : problems.join('\n'));
    process.exit(problems.length === 0 ? 0 : 1);
  })().catch((error) => {
    console.error(error.message);
    process.exit(1);
  });
}
