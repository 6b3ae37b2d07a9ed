// Checks quorlin-merge's output with an independent CSS parser (css-tree). Run by
// bench/structure-check:
//   node structure_check.mjs CSS_TREE_FOLDER QUORLIN OUT_FOLDER --sheets CSS... --site CSS...
// Merges every ordered pair and every triple (in list order) of the sheets, and the site's files
// in their order and in reverse, once in each merge mode. For each output it counts the parser's
// errors and compares the output's set of style rules, each as (its chain of group at-rules, its
// selector), with the union of the inputs' sets. Prints a summary table per mode, then each merge
// whose output differs.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [cssTreeFolder, quorlin, outFolder, ...rest] = process.argv.slice(2);
const csstree = await import(pathToFileURL(path.join(cssTreeFolder, 'lib/index.js')).href);

const sheets = rest.slice(rest.indexOf('--sheets') + 1, rest.indexOf('--site'));
const site = rest.slice(rest.indexOf('--site') + 1);

// At-rules whose block holds style rules; the rules of other at-rules' blocks are not counted.
const groupRules = new Set(['media', 'supports', 'container', 'layer', 'scope', 'starting-style']);

// The parser's error count and the set of (context, selector) of the style rules of a CSS text.
function analyse(text) {
  let errors = 0;
  const ast = csstree.parse(text, { onParseError: () => ++errors });
  const rules = new Set();
  const visit = (children, context) => {
    children.forEach((node) => {
      if (node.type === 'Rule') {
        rules.add(`${context} | ${csstree.generate(node.prelude)}`);
      } else if (node.type === 'Atrule' && node.block && groupRules.has(node.name.toLowerCase())) {
        const prelude = node.prelude ? ` ${csstree.generate(node.prelude)}` : '';
        visit(node.block.children, `${context}@${node.name}${prelude} / `);
      }
    });
  };
  visit(ast.children, '');
  return { errors, rules };
}

const inputs = new Map();
function analysedInput(file) {
  if (!inputs.has(file))
    inputs.set(file, analyse(fs.readFileSync(file, 'utf8')));
  return inputs.get(file);
}

const modes = [
  { name: 'default', options: [] },
  { name: 'keep structure', options: ['--keep-structure'] },
];

function check(label, files) {
  const expected = new Set();
  let inputErrors = 0;
  for (const file of files) {
    const input = analysedInput(file);
    inputErrors += input.errors;
    input.rules.forEach((rule) => expected.add(rule));
  }
  return modes.map((mode) => {
    const output = path.join(outFolder, 'merged.css');
    const run = spawnSync(quorlin, [...mode.options, '--output', output, ...files]);
    if (run.status !== 0)
      throw new Error(`quorlin-merge failed on ${label}: ${run.stdout}${run.stderr}`);
    const merged = analyse(fs.readFileSync(output, 'utf8'));
    const missing = [...expected].filter((rule) => !merged.rules.has(rule));
    const extra = [...merged.rules].filter((rule) => !expected.has(rule));
    return { label, mode: mode.name, inputErrors, errors: merged.errors, missing, extra };
  });
}

const results = [];
const name = (file) => path.basename(path.dirname(file)) + '/' + path.basename(file);
for (const a of sheets) {
  for (const b of sheets) {
    if (a !== b)
      results.push(...check(`${name(a)} + ${name(b)}`, [a, b]));
  }
}
for (let i = 0; i < sheets.length; ++i) {
  for (let j = i + 1; j < sheets.length; ++j) {
    for (let k = j + 1; k < sheets.length; ++k) {
      const files = [sheets[i], sheets[j], sheets[k]];
      results.push(...check(files.map(name).join(' + '), files));
    }
  }
}
results.push(...check('sample site', site));
results.push(...check('sample site, reversed', [...site].reverse()));

console.log('| mode | merges | outputs without parse errors | parse errors in all | ' +
            'outputs whose rules equal the inputs\' | rules missing in all | rules added in all |');
console.log('|---|---:|---:|---:|---:|---:|---:|');
for (const mode of modes) {
  const own = results.filter((result) => result.mode === mode.name);
  const sum = (f) => own.reduce((total, result) => total + f(result), 0);
  console.log(`| ${mode.name} | ${own.length} | ${own.filter((r) => r.errors === 0).length} | ` +
              `${sum((r) => r.errors)} | ` +
              `${own.filter((r) => r.missing.length === 0 && r.extra.length === 0).length} | ` +
              `${sum((r) => r.missing.length)} | ${sum((r) => r.extra.length)} |`);
}
const inputErrors = results.reduce((total, result) => total + result.inputErrors, 0);
console.log(`\nParse errors in the inputs of all merges: ${inputErrors}.`);

console.log('\nMerges whose output differs (parse errors, rules missing, rules added):');
for (const result of results) {
  if (result.errors === 0 && result.missing.length === 0 && result.extra.length === 0)
    continue;
  console.log(`- ${result.mode}: ${result.label}: ${result.errors}, ${result.missing.length}, ` +
              `${result.extra.length}` +
              (result.missing.length > 0 ? `; e.g. missing ${result.missing[0]}` : '') +
              (result.extra.length > 0 ? `; e.g. added ${result.extra[0]}` : ''));
}
