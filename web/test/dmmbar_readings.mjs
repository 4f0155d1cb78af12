// dmmbar's side of the meter checks: the keys that ask for two single readings, and the table of
// its last five readings as its screen text shows them.

// Past the title, single readings, run, and two readings asked for.
export const dmmbarKeys = 'idle\ntype x\ntype IS\\r\ntype R\ntype Y\nwait 2500\ntype Y\nwait 2500\n';

// The table of the last five readings: a number and the value shown, every second row from 14.
export function readingTable(text) {
  const rows = text.split('\n');
  const table = [];
  for (let row = 14; row <= 22; row += 2) {
    const number = rows[row - 1].substr(44, 4);
    if (number.trim() === '') break;
    table.push({ number: Number(number), value: rows[row - 1].substr(63, 7) });
  }
  return table;
}
