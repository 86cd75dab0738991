// Glue between the editor and the vendored emmet module: given the emmet exports, returns the
// function the editor calls with the text before the caret and the document's form.
(function (emmet) {
    'use strict';

    // Repeated copies a markup abbreviation makes, counted before anything is expanded, so
    // "div*100000000" is refused at once instead of being built.
    function repeatedCopies(node) {
        let copies = node.repeat ? 1 : 0;
        for (const child of node.children || [])
            copies += repeatedCopies(child);
        return copies;
    }

    // A character the abbreviation does not hold marks each empty field in the output.
    function fieldMarker(abbreviation) {
        let code = 0xe000;
        while (abbreviation.indexOf(String.fromCharCode(code)) >= 0)
            ++code;
        return String.fromCharCode(code);
    }

    return function (request) {
        const type = request.stylesheet ? 'stylesheet' : 'markup';
        const found = emmet.extract(request.line, request.line.length,
                                    { type: type, lookAhead: false });
        if (!found || !found.abbreviation)
            return { status: 'none' };
        const abbreviation = found.abbreviation;
        if (type === 'markup') {
            const tree = emmet.markupAbbreviation(abbreviation,
                                                  { maxRepeat: request.maxCopies, href: true });
            // Each copy writes its own piece of the abbreviation or more: many copies of a
            // long abbreviation would fill memory before the output could be measured.
            const copies = repeatedCopies(tree);
            if (copies >= request.maxCopies || copies * abbreviation.length > request.maxWork)
                return { status: 'large' };
            // "lorem" followed by a count writes that many words of at least two characters.
            const lorem = /lorem[a-z]*(\d+)/gi;
            let words = 0;
            for (let match = lorem.exec(abbreviation); match; match = lorem.exec(abbreviation))
                words += Number(match[1]);
            if (words * Math.max(copies, 1) * 2 > request.maxWork)
                return { status: 'large' };
        }
        const marker = fieldMarker(abbreviation);
        const text = emmet.default(abbreviation, {
            type: type,
            syntax: request.stylesheet ? 'css' : 'html',
            maxRepeat: request.maxCopies,
            variables: { lang: 'zh-CN', charset: request.charset },
            options: {
                'output.indent': '\t',
                'output.baseIndent': request.baseIndent,
                'output.newline': request.newline,
                'output.field': function (index, placeholder) {
                    return placeholder === '' ? marker : placeholder;
                },
            },
        });
        return { status: 'ok', start: found.start, text: text, marker: marker };
    };
})
