// Glue between the editor and the vendored emmet module: given the emmet exports, returns the
// function the editor calls with the text before the caret and the document's form.
(function (emmet) {
    'use strict';

    // Elements a markup abbreviation makes, counted on its tree read with one copy of each
    // repeated node (which keeps the count asked for), so "div*100000000" is refused at once
    // instead of being built.
    function elementCount(nodes) {
        let total = 0;
        for (const node of nodes)
            total += (node.repeat ? node.repeat.count : 1) * (1 + elementCount(node.children || []));
        return total;
    }

    // A character the abbreviation does not hold marks each empty field in the output.
    function fieldMarker(abbreviation) {
        let code = 0xe000;
        while (abbreviation.indexOf(String.fromCharCode(code)) >= 0)
            ++code;
        return String.fromCharCode(code);
    }

    // Whether Emmet reads the end of the line as an abbreviation of this type.
    function readsAs(line, type) {
        const found = emmet.extract(line, line.length, { type: type, lookAhead: false });
        if (!found || !found.abbreviation)
            return false;
        try {
            if (type === 'stylesheet')
                emmet.stylesheetAbbreviation(found.abbreviation);
            else
                emmet.markupAbbreviation(found.abbreviation);
        } catch (error) {
            return false;
        }
        return true;
    }

    return function (request) {
        const type = request.stylesheet ? 'stylesheet' : 'markup';
        // Where only CSS expands, markup is refused with its own word rather than as nothing.
        if (type === 'stylesheet' && !readsAs(request.line, 'stylesheet'))
            return { status: readsAs(request.line, 'markup') ? 'markup' : 'none' };
        const found = emmet.extract(request.line, request.line.length,
                                    { type: type, lookAhead: false });
        if (!found || !found.abbreviation)
            return { status: 'none' };
        const abbreviation = found.abbreviation;
        if (type === 'markup') {
            const tree = emmet.markupAbbreviation(abbreviation, { maxRepeat: 1, href: true });
            const elements = elementCount(tree.children);
            // Each element may write the attributes and text of a long abbreviation: bounding
            // their product keeps memory in hand until the output can be measured.
            if (elements > request.maxElements || elements * abbreviation.length > request.maxWork)
                return { status: 'large' };
            // "lorem" followed by a count writes that many words of at least two characters.
            const lorem = /lorem[a-z]*(\d+)/gi;
            let words = 0;
            for (let match = lorem.exec(abbreviation); match; match = lorem.exec(abbreviation))
                words += Number(match[1]);
            if (words * elements * 2 > request.maxOutput)
                return { status: 'large' };
        }
        const marker = fieldMarker(abbreviation);
        const text = emmet.default(abbreviation, {
            type: type,
            syntax: request.stylesheet ? 'css' : 'html',
            maxRepeat: request.maxElements,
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
