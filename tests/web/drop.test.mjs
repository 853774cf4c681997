import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  baseName,
  dropRejectionText,
  extensionList,
  extensionOf,
  multiDropNote,
  pickDropped,
} from '../../web/assets/drop.js';
import { loadManifest } from './support.mjs';

const manifest = await loadManifest();

test('extensionOf takes the lower-case text after the last dot of the last component', () => {
  const cases = [
    ['/docs/Brochure.QXD', 'qxd'],
    ['C:\\Docs\\flyer.Qxt', 'qxt'],
    ['/docs/brochure.qxd.zip', 'zip'],
    ['/docs/.qxd', ''],
    ['/docs/README', ''],
    ['/docs.d/README', ''],
    ['/docs/name.', ''],
    ['/docs/..qxd', 'qxd'],
    ['plain.qpt', 'qpt'],
  ];
  for (const [name, expected] of cases) assert.equal(extensionOf(name), expected, name);
});

test('baseName splits at either separator and keeps a path that ends in one', () => {
  const cases = [
    ['/docs/brochure.qxd', 'brochure.qxd'],
    ['C:\\Docs\\flyer.qxt', 'flyer.qxt'],
    ['mixed/dir\\file.qxp', 'file.qxp'],
    ['file.qpt', 'file.qpt'],
    ['/docs/folder/', '/docs/folder/'],
  ];
  for (const [path, expected] of cases) assert.equal(baseName(path), expected, path);
});

test('extensionList joins dotted extensions with commas and a final "or"', () => {
  assert.equal(extensionList([]), '');
  assert.equal(extensionList(['qxd']), '.qxd');
  assert.equal(extensionList(['.qxd', 'qxt']), '.qxd or .qxt');
  assert.equal(extensionList(manifest.acceptedExtensions), '.qxd, .qxt, .qxp or .qpt');
});

test('pickDropped takes the first path whose last extension is accepted', () => {
  const cases = [
    { paths: ['/a/notes.txt', '/a/Brochure.QXD', '/a/other.qxd'], expected: '/a/Brochure.QXD' },
    { paths: ['/a/.qxd'], expected: null },
    { paths: ['/a/brochure.qxd.zip'], expected: null },
    { paths: ['/a/notes.txt'], expected: null },
    { paths: [], expected: null },
  ];
  for (const { paths, expected } of cases) assert.equal(pickDropped(paths, manifest), expected, paths.join());
});

test('pickDropped normalises the manifest list and accepts anything without one or in folder mode', () => {
  assert.equal(pickDropped(['/a/x.QXD'], { acceptedExtensions: ['.QxD'] }), '/a/x.QXD');
  assert.equal(pickDropped(['/a/notes.txt', '/b'], { acceptedExtensions: [] }), '/a/notes.txt');
  assert.equal(pickDropped(['/a/notes.txt'], {}), '/a/notes.txt');
  assert.equal(pickDropped(['/a/folder'], { inputMode: 'folder', acceptedExtensions: ['qxd'] }), '/a/folder');
});

test('dropRejectionText words each kind of refused drop', () => {
  const cases = [
    [[], 'Nothing came through with that drop. Tarnvale reads .qxd, .qxt, .qxp or .qpt files — try dragging one over again.'],
    [
      ['/a/one.txt', '/a/two.pdf', '/a/three'],
      "None of those 3 files are .qxd, .qxt, .qxp or .qpt files. Tarnvale reads .qxd, .qxt, .qxp or .qpt files — drop one of those and it'll open straight away.",
    ],
    [
      ['/home/kim/Notes.TXT'],
      "“Notes.TXT” is a .txt file. Tarnvale reads .qxd, .qxt, .qxp or .qpt files — drop one of those and it'll open straight away.",
    ],
    [
      ['/home/kim/.qxd'],
      "“.qxd” doesn't have a file type this tool recognises. Tarnvale reads .qxd, .qxt, .qxp or .qpt files — drop one of those and it'll open straight away.",
    ],
  ];
  for (const [paths, expected] of cases) assert.equal(dropRejectionText(paths, manifest), expected, paths.join());
});

test('multiDropNote names the chosen file and its kind', () => {
  assert.equal(
    multiDropNote(3, '/a/Brochure.QXD'),
    'You dropped 3 files — this one is the .qxd one, so that\'s the one being used: “Brochure.QXD”.',
  );
  // A chosen path without an extension (folder mode) is the usable one, also
  // when a folder on its way holds a dot.
  assert.equal(
    multiDropNote(2, '/a/v1.2/Archive'),
    'You dropped 2 files — this one is the usable one, so that\'s the one being used: “Archive”.',
  );
});
