// Checks quorlin-merge's source maps with npm's source-map package, an independent consumer.
//   node source_map_check.mjs PROBES.json   (NODE_PATH names the folder that holds source-map)
// PROBES.json: [{map, probes: [{line, column, source, originalLine, originalColumn}],
// dropped: [{source, fromLine, fromColumn, toLine, toColumn}]}]; lines count from 1, columns
// from 0. Prints each failure and a closing count; exits with 1 when anything failed.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { SourceMapConsumer } = require('source-map');

const cases = JSON.parse(readFileSync(process.argv[2], 'utf8'));
let failures = 0;
let checks = 0;
const before = (l1, c1, l2, c2) => l1 < l2 || (l1 === l2 && c1 < c2);
for (const c of cases) {
  const raw = JSON.parse(readFileSync(c.map, 'utf8'));
  await SourceMapConsumer.with(raw, null, (consumer) => {
    for (const p of c.probes) {
      ++checks;
      const found = consumer.originalPositionFor({ line: p.line, column: p.column });
      if (found.source !== p.source || found.line !== p.originalLine ||
          found.column !== p.originalColumn) {
        ++failures;
        console.log(`${c.map}: ${p.line}:${p.column} gave ${JSON.stringify(found)}, ` +
                    `expected ${p.source} ${p.originalLine}:${p.originalColumn}`);
      }
    }
    consumer.eachMapping((m) => {
      for (const d of c.dropped) {
        ++checks;
        if (m.source === d.source &&
            !before(m.originalLine, m.originalColumn, d.fromLine, d.fromColumn) &&
            before(m.originalLine, m.originalColumn, d.toLine, d.toColumn)) {
          ++failures;
          console.log(`${c.map}: ${m.generatedLine}:${m.generatedColumn} maps into a dropped ` +
                      `object at ${m.source} ${m.originalLine}:${m.originalColumn}`);
        }
      }
    });
  });
}
console.log(`${checks - failures} passed, ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
