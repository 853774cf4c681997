import assert from 'node:assert/strict';
import { test } from 'node:test';
import { altTemplateOf, altText, pageHtml } from '../../web/assets/screens.js';
import { loadManifest, pageState, parse, successView } from './support.mjs';

const manifest = await loadManifest();

const texts = (root, selector) => [...root.querySelectorAll(selector)].map((e) => e.textContent);

test('paths and manifest texts holding markup are shown as text', () => {
  const path = '/tmp/<img src=x onerror=alert(1)>"quoted" & more.qxd';
  const hostile = { ...manifest, productName: '<b>Tarnvale</b>', inputLabel: 'Pick "one" <now>' };
  const root = parse(pageHtml(pageState({ phase: 'chosen', inputPath: path }), hostile));
  assert.equal(root.querySelectorAll('img, b').length, 0);
  assert.equal(root.querySelector('h1').textContent, '<b>Tarnvale</b>');
  assert.equal(root.querySelector('#dropzone .chosen').textContent, path);
  const zone = root.querySelector('#dropzone');
  assert.equal(zone.getAttribute('aria-label'), 'Pick "one" <now> — press Enter to browse, or drag a file here');
  assert.equal(zone.getAttribute('role'), 'button');
  assert.equal(zone.getAttribute('aria-describedby'), 'drop-msg');

  const working = parse(pageHtml(pageState({ phase: 'scanning', inputPath: path }), manifest));
  assert.equal(working.querySelector('.hint strong').textContent, path);
  const done = parse(pageHtml(pageState({ phase: 'done', exportDir: path }), manifest));
  assert.equal(done.querySelector('.hint strong').textContent, path);
  const error = parse(pageHtml(pageState({ phase: 'error', errorMessage: `In plain terms: <${path}>` }), manifest));
  assert.equal(error.querySelector('.friendly-error p').textContent, `In plain terms: <${path}>`);
});

test('the header and footer carry the manifest texts and their fallbacks', () => {
  const root = parse(pageHtml(pageState({}), manifest));
  assert.equal(root.querySelector('header.app-header .endorsement strong').textContent, 'by Pellimore');
  assert.equal(root.querySelector('.app-title .tagline').textContent, manifest.tagline);
  assert.deepEqual(texts(root, '.badges .safe-badge'), [
    ' Read-only · originals never changed',
    ' Local-only · your file never leaves this computer',
  ]);
  assert.equal(root.querySelector('footer.app-footer .notice').textContent, manifest.formatNotice);

  const bare = { productName: 'Tarnvale' };
  const plain = parse(pageHtml(pageState({}), bare));
  assert.equal(plain.querySelector('.endorsement').textContent, 'by Pellimore');
  assert.equal(plain.querySelector('.notice'), null);
  assert.equal(plain.querySelector('h2').textContent, 'Choose what to look inside');
  assert.equal(plain.querySelector('#dropzone strong').textContent, 'Choose a file');
  assert.match(plain.querySelector('#dropzone').getAttribute('aria-label'), /^Choose input — /);
});

test('the choose screen shows the drop message with its tone', () => {
  const warn = parse(pageHtml(pageState({ dropMessage: { tone: 'warn', text: 'a <warning>' } }), manifest));
  const message = warn.querySelector('#drop-msg.drop-msg-region p.drop-msg.warn');
  assert.equal(message.textContent, 'a <warning>');
  assert.equal(warn.querySelector('#drop-msg').getAttribute('aria-live'), 'polite');
  const none = parse(pageHtml(pageState({}), manifest));
  assert.equal(none.querySelector('#drop-msg').children.length, 0);
});

test('the integrity card folds the lines after the first under "How we checked"', () => {
  const one = parse(pageHtml(pageState({ phase: 'preview', preview: successView({ integrity: ['only'] }) }), manifest));
  assert.equal(one.querySelector('.integrity-card h2').textContent, '✓ only');
  assert.equal(one.querySelector('.integrity-card details'), null);

  const three = parse(pageHtml(pageState({ phase: 'preview', preview: successView({ integrity: ['a', 'b', 'c'] }) }), manifest));
  assert.equal(three.querySelector('.integrity-card summary').textContent, 'How we checked');
  assert.deepEqual(texts(three, '.integrity-card details li'), ['b', 'c']);

  const none = parse(pageHtml(pageState({ phase: 'preview', preview: successView({ integrity: [] }) }), manifest));
  assert.equal(none.querySelector('.integrity-card'), null);
});

test('a snippet of white space only shows no snippet section', () => {
  const blank = parse(pageHtml(pageState({ phase: 'preview', preview: successView(), snippet: ' \n\t' }), manifest));
  assert.equal(blank.querySelector('.snippet'), null);
  const text = parse(pageHtml(pageState({ phase: 'preview', preview: successView(), snippet: 'Spring <sale>\nline 2' }), manifest));
  const sections = texts(text, '.preview-section h3');
  assert.deepEqual(sections, ["What's inside", 'Recovered text (opening lines)']);
  assert.equal(text.querySelector('blockquote.snippet').textContent, 'Spring <sale>\nline 2');
});

test('the export card names the text, RTF and IDML files and then the pictures, or every sentence when none was named', () => {
  const pictures = ['Brochure-img1.bmp', 'Brochure-img2.wmf'];
  const named = parse(pageHtml(pageState({ phase: 'preview', preview: successView({ exportPreview: pictures }) }), manifest));
  assert.deepEqual(texts(named, '.export-card li'), [
    'A plain-text file carrying the full recovered text flow',
    'A styled RTF file of the same text (opens in Word, Pages, LibreOffice)',
    'An IDML package that opens your recovered layout in Adobe InDesign',
    'Brochure-img1.bmp',
    'Brochure-img2.wmf',
  ]);
  const unnamed = parse(pageHtml(pageState({ phase: 'preview', preview: successView({ exportPreview: [] }) }), manifest));
  assert.deepEqual(texts(unnamed, '.export-card li'), manifest.exportProduces);
  const bare = parse(pageHtml(pageState({ phase: 'preview', preview: successView({ exportPreview: pictures }) }), { productName: 'Tarnvale' }));
  assert.deepEqual(texts(bare, '.export-card li'), pictures);
});

test('the picture gallery sizes each figure by its preview and words its alternative text', () => {
  const proof = {
    thumbs: [
      { name: 'pic-1.bmp', dataUrl: 'data:image/jpeg;base64,AAAA', width: 240, height: 120, sourcePath: '/x/pic-1.bmp' },
      { name: 'pic-2.bmp', dataUrl: 'data:image/jpeg;base64,BBBB', width: 0, height: 80, sourcePath: '/x/pic-2.bmp' },
    ],
    totalFound: 12,
    elapsedMs: 5,
  };
  const root = parse(pageHtml(pageState({ phase: 'preview', preview: successView(), proof }), manifest));
  const block = root.querySelector('.proof-block');
  assert.equal(block.querySelector('h3').textContent, manifest.visualProof.title);
  assert.equal(block.querySelector('.proof-intro').textContent, manifest.visualProof.intro);
  const gallery = block.querySelector('.proof-gallery');
  assert.equal(gallery.getAttribute('role'), 'group');
  assert.equal(gallery.getAttribute('aria-label'), manifest.visualProof.title);
  const figures = [...gallery.querySelectorAll('figure.proof-thumb')];
  assert.deepEqual(
    figures.map((f) => f.getAttribute('style')),
    ['aspect-ratio:240 / 120', 'aspect-ratio:1 / 1'],
  );
  const img = figures[0].querySelector('img');
  assert.equal(img.getAttribute('src'), 'data:image/jpeg;base64,AAAA');
  assert.equal(img.getAttribute('width'), '240');
  assert.equal(img.getAttribute('height'), '120');
  assert.equal(img.getAttribute('decoding'), 'async');
  assert.deepEqual(
    figures.map((f) => f.querySelector('img').getAttribute('alt')),
    ['Picture 1 of 12 recovered from your file', 'Picture 2 of 12 recovered from your file'],
  );

  const noPictures = parse(pageHtml(pageState({ phase: 'preview', preview: successView(), proof: { thumbs: [], totalFound: 3 } }), manifest));
  assert.equal(noPictures.querySelector('.proof-block'), null);
});

test('a data kind of visual proof shows its title and intro whatever the proof holds', () => {
  const data = { ...manifest, visualProof: { kind: 'data', title: 'Your data', intro: 'Tables <inside>' } };
  const root = parse(pageHtml(pageState({ phase: 'preview', preview: successView(), proof: null }), data));
  const block = root.querySelector('.proof-block.proof-data');
  assert.equal(block.querySelector('h3').textContent, 'Your data');
  assert.equal(block.querySelector('.proof-intro').textContent, 'Tables <inside>');
  assert.equal(block.querySelector('.proof-gallery'), null);
});

test('alternative texts replace every placeholder, with fallbacks by kind', () => {
  assert.equal(altText('{i}/{total}: {name} ({i})', 2, 5, 'a.bmp'), '2/5: a.bmp (2)');
  assert.equal(altTemplateOf({ kind: 'images' }), 'Recovered picture {i} of {total} from your file');
  assert.equal(altTemplateOf({ kind: 'rendered-page' }), 'A small preview of your recovered document');
  assert.equal(altTemplateOf(manifest.visualProof), 'Picture {i} of {total} recovered from your file');
});

test('the error screen is friendly for a failure view and generic otherwise', () => {
  const friendlyError = { title: 'T <1>', why: 'W', reassurance: 'R' };
  const friendly = parse(pageHtml(pageState({ phase: 'error', preview: { ok: false, friendlyError } }), manifest));
  const box = friendly.querySelector('.friendly-error[role="alert"]');
  assert.equal(box.querySelector('h2').textContent, 'T <1>');
  assert.deepEqual(texts(box, 'p'), ['W', 'R']);
  assert.equal(box.querySelector('p strong').textContent, 'R');
  assert.equal(friendly.querySelector('#reset-btn').textContent, 'Try a different file');

  const generic = parse(pageHtml(pageState({ phase: 'error', preview: successView(), errorMessage: 'In plain terms: x.' }), manifest));
  assert.equal(
    generic.querySelector('.friendly-error h2').textContent,
    "Sorry — something went wrong on our side, and don't worry, I haven't touched your original.",
  );
  assert.deepEqual(texts(generic, '.friendly-error p'), [
    'In plain terms: x.',
    'Your original file is exactly as it was — nothing has been changed.',
  ]);
  assert.equal(generic.querySelector('#reset-btn').textContent, 'Start over');
});
