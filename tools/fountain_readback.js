#!/usr/bin/env node
// Reads a Fountain file with a public Fountain parser (the npm package fountain-js) and says how
// many of the paragraphs it was written from that parser reads back as the element each was
// stored as. Used by bench_fountain_readback; needs `npm install fountain-js` somewhere that
// NODE_PATH or the module search reaches.
//
//   node tools/fountain_readback.js script.fountain expected.json
//
// expected.json: [{"element": "Action", "text": "..."}, ...], each stored paragraph in order, its
// lines apart by "\n". Prints "<read back> <paragraphs> <percent>" and then each paragraph read
// as another element.
'use strict';
const fs = require('fs');
const { Fountain, InlineLexer } = require('fountain-js');

const ELEMENTS = {
    scene_heading: 'Scene Heading',
    action: 'Action',
    centered: 'Action',
    lyrics: 'Action',
    character: 'Character',
    dialogue: 'Dialogue',
    parenthetical: 'Parenthetical',
    transition: 'Transition',
};

// The text as printed: emphasis and escapes read, tags dropped, blanks run together.
function printed(text) {
    return InlineLexer.reconstruct(text || '')
        .split(/<br \/>/)
        .map((line) => line.replace(/<[^>]*>/g, '')
            .replace(/&nbsp;/g, ' ').replace(/&quot;/g, '"').replace(/&lt;/g, '<').replace(/&gt;/g, '>')
            .replace(/&amp;/g, '&'));
}

function normal(line) {
    return line.replace(/\s+/g, ' ').trim();
}

function parsed_lines(script) {
    const lines = [];
    for (const token of new Fountain().parse(script, true).tokens) {
        if (token.is_title || !(token.type in ELEMENTS))
            continue;
        // A forced transition whose text also ends in " TO:" keeps its mark in this parser's text.
        const text = token.type === 'transition' ? token.text.replace(/^>\s*/, '') : token.text;
        for (const line of printed(text))
            if (normal(line))
                lines.push({ element: ELEMENTS[token.type], text: normal(line) });
    }
    return lines;
}

// A parenthetical is written with its brackets, which the stored text may leave to the element.
function as_written(paragraph) {
    const text = normal(paragraph.text);
    if (paragraph.element === 'Parenthetical' && !(text.startsWith('(') && text.endsWith(')')))
        return `(${text})`;
    return paragraph.text;
}

function expected_lines(paragraphs) {
    const lines = [];
    paragraphs.forEach((paragraph, index) => {
        for (const line of as_written(paragraph).split('\n'))
            if (normal(line))
                lines.push({ element: paragraph.element, text: normal(line), paragraph: index });
    });
    return lines;
}

// Pairs each expected line with the parsed line of the same text, in order; a line the parser
// dropped or changed is looked for a few lines on, so that one miss does not shift the rest.
function aligned(expected, parsed) {
    const LOOK_AHEAD = 40;
    const pairs = new Map();
    let p = 0;
    for (let e = 0; e < expected.length && p < parsed.length; ++e) {
        let found = -1;
        for (let k = p; k < Math.min(parsed.length, p + LOOK_AHEAD); ++k)
            if (parsed[k].text === expected[e].text) {
                found = k;
                break;
            }
        if (found < 0)
            continue;
        pairs.set(e, parsed[found]);
        p = found + 1;
    }
    return pairs;
}

function main() {
    const [script_path, expected_path] = process.argv.slice(2);
    const paragraphs = JSON.parse(fs.readFileSync(expected_path, 'utf8'));
    const expected = expected_lines(paragraphs);
    const pairs = aligned(expected, parsed_lines(fs.readFileSync(script_path, 'utf8')));
    const wrong = new Map();
    expected.forEach((line, e) => {
        const read = pairs.get(e);
        if (!read || read.element !== line.element)
            wrong.set(line.paragraph, read ? read.element : 'nothing');
    });
    const counted = paragraphs.filter((paragraph) => normal(paragraph.text)).length;
    const right = counted - wrong.size;
    console.log(`${right} ${counted} ${(100 * right / Math.max(1, counted)).toFixed(2)}`);
    for (const [index, element] of wrong)
        console.log(`${paragraphs[index].element} read as ${element}: ${paragraphs[index].text.slice(0, 70)}`);
}

main();
