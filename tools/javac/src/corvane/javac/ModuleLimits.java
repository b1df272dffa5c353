package corvane.javac;

import java.util.ArrayList;
import java.util.Collections;
import java.util.IdentityHashMap;
import java.util.List;
import java.util.Set;

import org.eclipse.jdt.core.compiler.IProblem;
import org.eclipse.jdt.internal.compiler.ASTVisitor;
import org.eclipse.jdt.internal.compiler.ClassFile;
import org.eclipse.jdt.internal.compiler.CompilationResult;
import org.eclipse.jdt.internal.compiler.ast.ASTNode;
import org.eclipse.jdt.internal.compiler.lookup.TypeBinding;
import org.eclipse.jdt.internal.compiler.impl.ReferenceContext;
import org.eclipse.jdt.internal.compiler.ast.ReturnStatement;
import org.eclipse.jdt.internal.compiler.ast.LocalDeclaration;
import org.eclipse.jdt.internal.compiler.ast.Assignment;
import org.eclipse.jdt.internal.compiler.ast.ArrayInitializer;
import org.eclipse.jdt.internal.compiler.ast.AbstractMethodDeclaration;
import org.eclipse.jdt.internal.compiler.ast.ArrayAllocationExpression;
import org.eclipse.jdt.internal.compiler.ast.ArrayTypeReference;
import org.eclipse.jdt.internal.compiler.ast.BinaryExpression;
import org.eclipse.jdt.internal.compiler.ast.CaseStatement;
import org.eclipse.jdt.internal.compiler.ast.CastExpression;
import org.eclipse.jdt.internal.compiler.ast.CharLiteral;
import org.eclipse.jdt.internal.compiler.ast.ClassLiteralAccess;
import org.eclipse.jdt.internal.compiler.ast.CompilationUnitDeclaration;
import org.eclipse.jdt.internal.compiler.ast.ConditionalExpression;
import org.eclipse.jdt.internal.compiler.ast.DoubleLiteral;
import org.eclipse.jdt.internal.compiler.ast.Expression;
import org.eclipse.jdt.internal.compiler.ast.FieldDeclaration;
import org.eclipse.jdt.internal.compiler.ast.FieldReference;
import org.eclipse.jdt.internal.compiler.ast.FloatLiteral;
import org.eclipse.jdt.internal.compiler.ast.InstanceOfExpression;
import org.eclipse.jdt.internal.compiler.ast.IntLiteral;
import org.eclipse.jdt.internal.compiler.ast.LongLiteral;
import org.eclipse.jdt.internal.compiler.ast.QualifiedNameReference;
import org.eclipse.jdt.internal.compiler.ast.SingleNameReference;
import org.eclipse.jdt.internal.compiler.ast.SingleTypeReference;
import org.eclipse.jdt.internal.compiler.ast.SynchronizedStatement;
import org.eclipse.jdt.internal.compiler.ast.TypeDeclaration;
import org.eclipse.jdt.internal.compiler.ast.TypeReference;
import org.eclipse.jdt.internal.compiler.ast.UnaryExpression;
import org.eclipse.jdt.internal.compiler.impl.Constant;
import org.eclipse.jdt.internal.compiler.lookup.BlockScope;
import org.eclipse.jdt.internal.compiler.lookup.ClassScope;
import org.eclipse.jdt.internal.compiler.lookup.CompilationUnitScope;
import org.eclipse.jdt.internal.compiler.lookup.FieldBinding;
import org.eclipse.jdt.internal.compiler.lookup.MethodScope;
import org.eclipse.jdt.internal.compiler.lookup.ReferenceBinding;
import org.eclipse.jdt.internal.compiler.lookup.TypeIds;
import org.eclipse.jdt.internal.compiler.problem.DefaultProblem;
import org.eclipse.jdt.internal.compiler.problem.ProblemSeverities;
import org.eclipse.jdt.internal.compiler.util.Util;

/**
 * What the module's virtual machine cannot run, found in a compiled unit's
 * syntax tree and recorded as errors of the unit at the place in the source
 * that shows it: interfaces, long, float and double values, int constants
 * outside 16 bits, character constants above 255, arrays of several dimensions made at once, tests for
 * array types, synchronized blocks, class literals, and methods and classes
 * whose frames or objects do not fit the module's one-byte sizes.
 */
final class ModuleLimits extends ASTVisitor {
    /** Most local-variable slots a method may use beyond its parameters (its frame size is one byte of 2-byte words). */
    static final int MAX_LOCALS = 127;
    /** Most argument words a method may take (one byte of 2-byte words, less its top bit). */
    static final int MAX_ARGUMENT_WORDS = 63;
    /** Most instance fields an object may hold (its size is one byte of 2-byte words). */
    static final int MAX_INSTANCE_FIELDS = 127;

    private final CompilationUnitDeclaration unit;
    private final List<DefaultProblem> found = new ArrayList<>();
    /** Inside the initialiser of a static constant: it becomes no code. */
    private FieldDeclaration constantField;
    /** The outermost constant expression being walked, whose value was checked. */
    private Expression constantRoot;
    /** Constants already reported as characters above 255, not to be reported again as ints. */
    private final Set<Expression> reportedCharacters = Collections.newSetFromMap(new IdentityHashMap<>());

    private ModuleLimits(CompilationUnitDeclaration unit) {
        this.unit = unit;
    }

    /**
     * Checks a unit after its code was made. A unit with syntax errors is
     * left to them (its tree is incomplete); the frame sizes are checked
     * only in a unit without errors, whose class files are complete.
     */
    static void check(CompilationUnitDeclaration unit) {
        CompilationResult result = unit.compilationResult;
        if (result == null || result.hasSyntaxError || unit.ignoreFurtherInvestigation)
            return;
        boolean hadErrors = result.hasErrors();
        ModuleLimits limits = new ModuleLimits(unit);
        unit.traverse(limits, unit.scope);
        if (!hadErrors)
            limits.checkFrames(result.getClassFiles());
        for (DefaultProblem p : limits.found)
            result.record(p, unit, true);
    }

    private void report(int start, int end, String message) {
        CompilationResult result = unit.compilationResult;
        int[] lineEnds = result.getLineSeparatorPositions();
        int line = lineEnds == null ? 1 : Util.getLineNumber(start, lineEnds, 0, lineEnds.length - 1);
        int column = lineEnds == null ? 1 : Util.searchColumnNumber(lineEnds, line, start);
        found.add(new DefaultProblem(result.getFileName(), message, IProblem.ExternalProblemNotFixable, new String[0],
                ProblemSeverities.Error, start, end, line, column));
    }

    private void report(ASTNode node, String message) {
        report(node.sourceStart, node.sourceEnd, message);
    }

    // Interfaces: the class reader refuses any class that is one or implements one.

    private void checkType(TypeDeclaration type) {
        if (TypeDeclaration.kind(type.modifiers) == TypeDeclaration.INTERFACE_DECL) {
            report(type, "The module does not support interfaces");
        } else if (type.superInterfaces != null) {
            for (TypeReference ref : type.superInterfaces)
                report(ref, "The module does not support interfaces; the class cannot implement " + ref);
        } else if (type.allocation != null && type.binding != null && type.binding.superInterfaces() != null
                && type.binding.superInterfaces().length > 0 && type.allocation.type != null) {
            report(type.allocation.type, "The module does not support interfaces; the class cannot implement "
                    + type.allocation.type);
        }
        checkInstanceFields(type);
    }

    @Override
    public boolean visit(TypeDeclaration type, CompilationUnitScope scope) {
        checkType(type);
        return true;
    }

    @Override
    public boolean visit(TypeDeclaration type, ClassScope scope) {
        checkType(type);
        return true;
    }

    @Override
    public boolean visit(TypeDeclaration type, BlockScope scope) {
        checkType(type);
        return true;
    }

    /**
     * Instance fields of the class and its superclasses. Every one takes a
     * word in each object, final ones included: only static constants are
     * left out of an object by the linker.
     */
    private void checkInstanceFields(TypeDeclaration type) {
        int count = 0;
        for (ReferenceBinding b = type.binding; b != null; b = b.superclass()) {
            FieldBinding[] fields = b.fields();
            if (fields == null)
                continue;
            for (FieldBinding f : fields)
                if (!f.isStatic())
                    count++;
        }
        if (count > MAX_INSTANCE_FIELDS)
            report(type, "The class " + new String(type.name) + " has " + count
                    + " instance fields (inherited ones included); the module allows at most " + MAX_INSTANCE_FIELDS);
    }

    // long, float and double: the module's values are 16-bit words.

    private void checkTypeName(TypeReference ref, char[] token) {
        String name = new String(token);
        if (name.equals("long") || name.equals("float") || name.equals("double"))
            report(ref, "The module does not support values of type " + name);
    }

    @Override
    public boolean visit(SingleTypeReference ref, BlockScope scope) {
        checkTypeName(ref, ref.token);
        return true;
    }

    @Override
    public boolean visit(SingleTypeReference ref, ClassScope scope) {
        checkTypeName(ref, ref.token);
        return true;
    }

    @Override
    public boolean visit(ArrayTypeReference ref, BlockScope scope) {
        checkTypeName(ref, ref.token);
        return true;
    }

    @Override
    public boolean visit(ArrayTypeReference ref, ClassScope scope) {
        checkTypeName(ref, ref.token);
        return true;
    }

    @Override
    public boolean visit(LongLiteral literal, BlockScope scope) {
        report(literal, "The module does not support values of type long");
        return false;
    }

    @Override
    public boolean visit(FloatLiteral literal, BlockScope scope) {
        report(literal, "The module does not support values of type float");
        return false;
    }

    @Override
    public boolean visit(DoubleLiteral literal, BlockScope scope) {
        report(literal, "The module does not support values of type double");
        return false;
    }

    // int constants: a value beyond 16 bits would need a constant-pool entry the module cannot load.

    /**
     * Checks the outermost constant expression (the value the code holds),
     * not its parts again; long, float and double inside it are reported
     * at their literals and type names all the same.
     */
    private boolean enterConstant(Expression e) {
        Constant c = e.constant;
        if (constantRoot != null || c == null || c == Constant.NotAConstant)
            return true;
        constantRoot = e;
        if (constantField == null && !checkCharacter(e) && (c.typeID() == TypeIds.T_int || c.typeID() == TypeIds.T_char)) {
            int v = c.intValue();
            if (v < -32768 || v > 32767)
                report(e, "The module's int values have 16 bits: the constant " + v
                        + " lies outside -32768 to 32767");
        }
        return true;
    }

    /**
     * A character constant above 255 (such as '\u0141' or (char) 300): the
     * module's characters have 8 bits, so an array or a string keeps only its
     * low byte and the value no longer equals the constant. Returns whether
     * it was reported. A character turned into a string constant is left
     * alone: string constants hold their text in UTF-8.
     */
    private boolean checkCharacter(Expression e) {
        if (reportedCharacters.contains(e))
            return true;
        Constant c = e.constant;
        if (c.typeID() != TypeIds.T_char || (e.implicitConversion & TypeIds.IMPLICIT_CONVERSION_MASK) >> 4 == TypeIds.T_JavaLangString)
            return false;
        return reportCharacter(e, c.charValue());
    }

    /** An int constant stored in a char (char c = 400;), which the compiler narrows without a cast. */
    private void checkStoredInChar(TypeBinding target, Expression value) {
        if (target == null || value == null || target.id != TypeIds.T_char || constantField != null)
            return;
        Constant c = value.constant;
        if (c == null || c == Constant.NotAConstant || c.typeID() == TypeIds.T_char)
            return; // a char constant is checked where it is visited
        reportCharacter(value, (char) c.intValue());
    }

    private boolean reportCharacter(Expression e, int value) {
        if (value <= 255)
            return false;
        report(e, "The module's characters have 8 bits: the character constant " + value + " lies outside 0 to 255");
        reportedCharacters.add(e);
        return true;
    }

    @Override
    public boolean visit(LocalDeclaration d, BlockScope scope) {
        if (d.binding != null)
            checkStoredInChar(d.binding.type, d.initialization);
        return true;
    }

    @Override
    public boolean visit(Assignment a, BlockScope scope) {
        if (a.lhs != null)
            checkStoredInChar(a.lhs.resolvedType, a.expression);
        return true;
    }

    @Override
    public boolean visit(ArrayInitializer init, BlockScope scope) {
        if (init.binding != null && init.binding.dimensions == 1 && init.expressions != null)
            for (Expression e : init.expressions)
                checkStoredInChar(init.binding.elementsType(), e);
        return true;
    }

    @Override
    public boolean visit(ReturnStatement r, BlockScope scope) {
        ReferenceContext method = scope.methodScope().referenceContext;
        if (method instanceof AbstractMethodDeclaration && ((AbstractMethodDeclaration) method).binding != null)
            checkStoredInChar(((AbstractMethodDeclaration) method).binding.returnType, r.expression);
        return true;
    }

    private void leaveConstant(Expression e) {
        if (constantRoot == e)
            constantRoot = null;
    }

    @Override
    public boolean visit(IntLiteral e, BlockScope scope) { return enterConstant(e); }

    @Override
    public void endVisit(IntLiteral e, BlockScope scope) { leaveConstant(e); }

    @Override
    public boolean visit(CharLiteral e, BlockScope scope) { return enterConstant(e); }

    @Override
    public void endVisit(CharLiteral e, BlockScope scope) { leaveConstant(e); }

    @Override
    public boolean visit(BinaryExpression e, BlockScope scope) { return enterConstant(e); }

    @Override
    public void endVisit(BinaryExpression e, BlockScope scope) { leaveConstant(e); }

    @Override
    public boolean visit(UnaryExpression e, BlockScope scope) { return enterConstant(e); }

    @Override
    public void endVisit(UnaryExpression e, BlockScope scope) { leaveConstant(e); }

    @Override
    public boolean visit(ConditionalExpression e, BlockScope scope) { return enterConstant(e); }

    @Override
    public void endVisit(ConditionalExpression e, BlockScope scope) { leaveConstant(e); }

    @Override
    public boolean visit(CastExpression e, BlockScope scope) { return enterConstant(e); }

    @Override
    public void endVisit(CastExpression e, BlockScope scope) { leaveConstant(e); }

    @Override
    public boolean visit(SingleNameReference e, BlockScope scope) { return enterConstant(e); }

    @Override
    public void endVisit(SingleNameReference e, BlockScope scope) { leaveConstant(e); }

    @Override
    public boolean visit(QualifiedNameReference e, BlockScope scope) { return enterConstant(e); }

    @Override
    public void endVisit(QualifiedNameReference e, BlockScope scope) { leaveConstant(e); }

    @Override
    public boolean visit(FieldReference e, BlockScope scope) { return enterConstant(e); }

    @Override
    public void endVisit(FieldReference e, BlockScope scope) { leaveConstant(e); }

    @Override
    public boolean visit(CaseStatement s, BlockScope scope) {
        if (s.constantExpressions != null)
            for (Expression key : s.constantExpressions)
                if (key != null && key.constant != null && key.constant != Constant.NotAConstant)
                    checkCharacter(key);
        return false; // other switch keys are cut to 16 bits by the translation, as the module's own switches are
    }

    @Override
    public boolean visit(FieldDeclaration field, MethodScope scope) {
        if (field.binding != null && field.binding.isStatic() && field.binding.isFinal()
                && field.binding.constant() != null && field.binding.constant() != Constant.NotAConstant)
            constantField = field;
        if (field.binding != null)
            checkStoredInChar(field.binding.type, field.initialization);
        return true;
    }

    @Override
    public void endVisit(FieldDeclaration field, MethodScope scope) {
        if (constantField == field)
            constantField = null;
    }

    // Arrays: the module makes one dimension at a time and keeps no element type.

    @Override
    public boolean visit(ArrayAllocationExpression e, BlockScope scope) {
        int given = 0;
        if (e.dimensions != null)
            for (Expression d : e.dimensions)
                if (d != null)
                    given++;
        if (given > 1)
            report(e, "The module cannot create an array of several dimensions at once; create each inner array on its own");
        return true;
    }

    @Override
    public boolean visit(InstanceOfExpression e, BlockScope scope) {
        if (e.type != null && e.type.dimensions() > 0)
            report(e.type, "The module cannot test for an array type: its arrays carry no element type");
        return true;
    }

    @Override
    public boolean visit(SynchronizedStatement s, BlockScope scope) {
        report(s.sourceStart, s.sourceStart + "synchronized".length() - 1, "The module does not support synchronized blocks");
        return true;
    }

    // Class literals: the module keeps no class objects. The library names
    // java.lang.ClassNotFoundException (package-private) only so that the
    // code made for a literal compiles and the literal is reported here.

    @Override
    public boolean visit(ClassLiteralAccess e, BlockScope scope) {
        report(e, "The module does not support class literals: it keeps no class objects at run time");
        return false; // the type named (long.class) is not reported again
    }

    // Frames: local-variable slots and argument words as the class files hold them.

    private void checkFrames(ClassFile[] classFiles) {
        if (classFiles == null)
            return;
        for (ClassFile cf : classFiles) {
            if (cf == null || cf.referenceBinding == null)
                continue;
            TypeDeclaration type = cf.referenceBinding.scope != null ? cf.referenceBinding.scope.referenceContext : null;
            if (type == null)
                continue;
            List<MethodFrames.Frame> frames;
            try {
                frames = MethodFrames.read(cf.getBytes());
            } catch (RuntimeException e) {
                continue; // a class file this reader cannot follow: the linker judges it
            }
            for (MethodFrames.Frame f : frames) {
                if (f.argumentWords > MAX_ARGUMENT_WORDS)
                    reportAtName(placeOf(type, f), "The method " + shownName(type, f) + " takes " + f.argumentWords
                            + " argument words (the object it is called on included); the module allows at most "
                            + MAX_ARGUMENT_WORDS);
                else if (f.hasCode && f.maxLocals - f.argumentWords > MAX_LOCALS)
                    reportAtName(placeOf(type, f), "The method " + shownName(type, f) + " needs "
                            + (f.maxLocals - f.argumentWords)
                            + " local variable slots beyond its parameters; the module allows at most " + MAX_LOCALS);
            }
        }
    }

    /** At the name of a method's declaration (its start spans the name, its end the parameters). */
    private void reportAtName(ASTNode node, String message) {
        if (node instanceof AbstractMethodDeclaration && ((AbstractMethodDeclaration) node).selector != null)
            report(node.sourceStart, node.sourceStart + ((AbstractMethodDeclaration) node).selector.length - 1, message);
        else
            report(node, message);
    }

    private static String shownName(TypeDeclaration type, MethodFrames.Frame f) {
        if (f.name.equals("<init>"))
            return new String(type.name);
        if (f.name.equals("<clinit>"))
            return "static initializer of " + new String(type.name);
        return f.name;
    }

    /** The declaration of the method (its name), or the class's name when the source declares none. */
    private static ASTNode placeOf(TypeDeclaration type, MethodFrames.Frame f) {
        AbstractMethodDeclaration byName = null;
        if (type.methods != null) {
            for (AbstractMethodDeclaration m : type.methods) {
                if (m.binding == null || !new String(m.binding.selector).equals(f.name))
                    continue;
                if (new String(m.binding.signature()).equals(f.descriptor))
                    return m;
                if (byName == null)
                    byName = m;
            }
        }
        return byName != null ? byName : type;
    }
}
