import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

const SHELL_COPY = new URL('../../web/product-manifest.json', import.meta.url);
const SCRIPT = new URL('../../web/page_manifest.cmake', import.meta.url);
const cmake = process.env.CMAKE_COMMAND || 'cmake';

function writePageCopy(input) {
  const dir = mkdtempSync(join(tmpdir(), 'page-manifest-'));
  const output = join(dir, 'product-manifest.js');
  const run = spawnSync(cmake, [`-DINPUT=${input}`, `-DOUTPUT=${output}`, '-P', SCRIPT.pathname], { encoding: 'utf8' });
  return { run, output };
}

test('the built page copy is the shell manifest without its development section', async (t) => {
  const generated = process.env.TARNVALE_PAGE_MANIFEST_JS;
  if (!generated) {
    t.skip('no build named the generated module (run through ctest)');
    return;
  }
  const expected = JSON.parse(readFileSync(SHELL_COPY, 'utf8'));
  delete expected.development;
  assert.deepEqual((await import(pathToFileURL(generated).href)).default, expected);
});

test('the page copy leaves out a development section and keeps every other key and text', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'page-manifest-in-'));
  const input = join(dir, 'product-manifest.json');
  const manifest = {
    productName: 'Tarnvale',
    tagline: 'Quotes " and \\ and — dashes',
    argsTemplates: { preview: ['--input', '{input}'], export: ['--input'] },
    development: { sourceDir: '/src/tarnvale', sampleDocument: '/src/sample.qxd' },
    visualProof: { maxShown: 8 },
  };
  writeFileSync(input, JSON.stringify(manifest, null, 2));
  const { run, output } = writePageCopy(input);
  assert.equal(run.status, 0, run.stderr);
  const { development, ...rest } = manifest;
  assert.ok(development);
  assert.deepEqual((await import(pathToFileURL(output).href)).default, rest);
});

test('a manifest that is not a JSON object stops the build', () => {
  const dir = mkdtempSync(join(tmpdir(), 'page-manifest-bad-'));
  const input = join(dir, 'product-manifest.json');
  writeFileSync(input, '["not", "an", "object"]');
  const { run } = writePageCopy(input);
  assert.notEqual(run.status, 0);
});
