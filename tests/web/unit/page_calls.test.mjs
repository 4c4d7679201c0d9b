// The page calls only what the program exports, and the program exports
// nothing the page does not call: the calls of app/web's modules against
// kPageCalls, from which the build's list of exports is made.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {test} from 'node:test';
import {pathToFileURL} from 'node:url';

const {kPageCalls} = await import(pathToFileURL(process.env.PIXED_PAGE_SHARED));
const page = new URL('../../../app/web/', import.meta.url);

test('every function the page calls is exported, and every export is called', () => {
  const called = new Set();
  for (const name of fs.readdirSync(page).filter((n) => n.endsWith('.js'))) {
    const text = fs.readFileSync(new URL(name, page), 'utf8');
    for (const [, call] of text.matchAll(/\._([a-z][a-z0-9_]*)\(/g)) called.add(call);
  }
  assert.deepEqual([...called].sort(), [...kPageCalls].sort());
});
