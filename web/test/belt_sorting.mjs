// beltplant and beltctl side by side in the kit's page: the controller sorts Model 1's packages,
// small ones to belt 2 and large ones to belt 1, with none broken, and counts every one.
import { sleep } from './waiting.mjs';

const smallPackage = '■';
const largePackage = '▌';
const plantKeys = 'type 1\ntype 1\ntype S\ntype P\nwait 3500\ntype P\nwait 500\nkey Esc\nidle\n';

const numberAt = (row, from, width) => (row.length < from + width ? NaN : Number(row.substr(from, width).trim()));

// "Bånd n:", then three 12-wide counts, each behind " Pakke " and a package sign.
function plantCounts(text) {
  const rows = text.split('\n');
  const belt = (row) => ({ small: numberAt(rows[row], 7, 12), large: numberAt(rows[row], 27, 12), broken: numberAt(rows[row], 47, 12) });
  return { belt1: belt(19), belt2: belt(21), atPhotocell: rows[11][40] };
}

// " ", the small count in 8, " Små pakker    ", the large count in 8.
function controllerCounts(text) {
  const row = text.split('\n')[5];
  return { small: numberAt(row, 1, 8), large: numberAt(row, 24, 8) };
}

function problemsOf(plant, controller) {
  const problems = [];
  const { belt1, belt2, atPhotocell } = plant;
  if (!(belt2.small > 0)) problems.push('no small package reached belt 2');
  if (!(belt1.large > 0)) problems.push('no large package reached belt 1');
  if (belt1.small !== 0 || belt2.large !== 0) problems.push('a package went the wrong way');
  if (belt1.broken !== 0 || belt2.broken !== 0) problems.push('a package broke');
  // The controller counts a package at its pulse, the plant when it leaves the photocell.
  const small = belt1.small + belt2.small + (atPhotocell === smallPackage ? 1 : 0);
  const large = belt1.large + belt2.large + (atPhotocell === largePackage ? 1 : 0);
  if (controller.small !== small || controller.large !== large)
    problems.push(`the controller counted ${controller.small} small and ${controller.large} large, the plant ${small} and ${large}`);
  return problems;
}

// The plant runs Model 1 for a few seconds with the controller, and both are ended.
export async function sortedAndCounted(plant, controller) {
  // The controller's driver is in before the plant's first package reaches the photocell.
  await sleep(300);
  await plant.type(plantKeys);
  await sleep(200);
  const plantText = await plant.screenText();
  await plant.type('key Esc\ntype X\n');
  await controller.type('key Esc\n');
  const controllerText = await controller.screenText();
  const problems = problemsOf(plantCounts(plantText), controllerCounts(controllerText));
  for (const [name, side] of [['beltplant', plant], ['beltctl', controller]]) {
    if (!(await side.ended(5000))) problems.push(`${name} did not end`);
    else if ((await side.exitCode()) !== 0) problems.push(`${name} ended with ${await side.exitCode()}: ${await side.messages()}`);
  }
  if (problems.length > 0) console.log(`the plant's screen:\n${plantText}\nthe controller's:\n${controllerText}`);
  return problems;
}
