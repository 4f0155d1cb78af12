// Waiting on a page driven over the DevTools protocol.
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// True once the expression holds on the page, false when limitMs have passed first.
export async function until(page, expression, limitMs) {
  const end = Date.now() + limitMs;
  while (Date.now() < end) {
    // A page still loading has no place to evaluate in yet.
    if (await page.evaluate(expression).catch(() => false)) return true;
    await sleep(10);
  }
  return false;
}
